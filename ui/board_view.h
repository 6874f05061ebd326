#pragma once
// The drawn board: its geometry in the main window's client pixels, the hit
// test of a click, and the painting of a board.
//
//   (30,100) +----+----+-- ... --+
//            |0,0 |1,0 |         |     cell (c, r): corner (30 + 50c, 100 + 50r),
//            +----+----+         |     50 x 50; its digit's text box starts
//            |0,1 |              |     16 right of and 5 below the corner
//            ...                 |
//            +-------- ... ------+ (480,550)
//            a note about the last solve, one line in y [555, 590)

#include <optional>

#include <QColor>
#include <QPoint>
#include <QRect>

#include "engine/board.h"
#include "ui/solve_note.h"

class QPainter;
class QFont;
class QPalette;

namespace mirabon::ui {

class BoardView {
public:
    static constexpr int kLeft = 30;
    static constexpr int kTop = 100;
    static constexpr int kCellSize = 50;
    static constexpr int kLines = 9;
    static constexpr int kRight = kLeft + kLines * kCellSize;  // 480, not part of the board
    static constexpr int kBottom = kTop + kLines * kCellSize;  // 550, not part of the board
    static constexpr int kTextOffsetX = 16;
    static constexpr int kTextOffsetY = 5;
    static constexpr int kThickLineWidth = 4;  // lines 0, 3, 6, 9: the frame and the box borders
    static constexpr int kThinLineWidth = 2;
    static constexpr int kDigitPixelSize = 32;  // 24 points at 96 dots per inch
    // The free band between the board and the window's bottom edge.
    static constexpr int kNoteTop = 555;
    static constexpr int kNoteBottom = 590;  // not part of the band

    // The highlight of the selected cell outside mode Solved, and of the
    // solver's digits in mode Solved.
    static inline const QColor kSelectionColour{0xFF, 0xFF, 0x00};  // yellow
    static inline const QColor kSolverColour{0x00, 0xFF, 0xFF};     // cyan
    // A given that a solve's note points at: the whole cell light red, the
    // digit dark red on it (contrast above 4.5 : 1).
    static inline const QColor kMarkColour{0xFF, 0xD0, 0xD0};
    static inline const QColor kMarkedDigitColour{0xB0, 0x00, 0x00};

    explicit BoardView(const Board& board) : board_(board) {}

    // The whole board, x in [30, 480), y in [100, 550).
    static QRect area() { return {kLeft, kTop, kRight - kLeft, kBottom - kTop}; }

    // The 50 x 50 square of cell (c, r), c and r in 0..8.
    static QRect cellRect(int column, int row);

    // The top-left corner of the text box of the digit in cell (c, r).
    static QPoint textOrigin(int column, int row);

    // The cell under a client point, or nothing when the point lies outside area().
    static std::optional<CellPosition> cellAt(QPoint point);

    // Where the note's line goes: x from the board's left edge to its right
    // edge, y in [555, 590), the text centred vertically.
    static QRect noteArea() { return {kLeft, kNoteTop, kRight - kLeft, kNoteBottom - kNoteTop}; }

    // x (vertical line) or y (horizontal line) of grid line i, 0..9.
    static int gridLinePosition(int index);
    static int gridLineWidth(int index);

    // Draws the whole board: background square, selection square, digits on
    // their text boxes, then the twenty grid lines. Reads the board only.
    // The window colour is the palette's button colour (the window's own
    // background), the digits take the palette's window-text colour and the
    // face of font at kDigitPixelSize.
    // The note's marked cells and their digits take the mark colours, and
    // its line goes in noteArea() in font itself; both only while the
    // board's cells are those the note was set on.
    void paint(QPainter& painter, const QPalette& palette, const QFont& font) const;

    // Shows the note on the board as it is now; an empty note shows nothing.
    void setNote(SolveNote note);
    const SolveNote& note() const { return note_; }

private:
    const Board& board_;
    SolveNote note_;
    // A change that forgot to drop the note must not leave it on a board it
    // does not explain.
    CellArray noteCells_{};
};

}  // namespace mirabon::ui

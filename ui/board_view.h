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

    // Under a dark palette the light highlights would stand out of the board
    // and hold light digits badly, so they turn into darker shades of
    // themselves that light digits and light grid lines stand out on.
    static inline const QColor kDarkSelectionColour{0x80, 0x60, 0x00};  // dark amber
    static inline const QColor kDarkSolverColour{0x00, 0x70, 0x70};     // dark teal
    static inline const QColor kDarkMarkColour{0x8B, 0x00, 0x00};       // dark red, kMarkColour's digits
    static inline const QColor kDarkGridColour{0xC8, 0xC8, 0xC8};

    // The board's colours under one palette. Under a light palette: the
    // palette's button colour behind the cells, the window-text colour for
    // the digits, a black grid and the highlights above. Under a dark one
    // (light digits read better than black on its button colour): the
    // same background and digits, the dark highlights and a light grid.
    // Under either, a digit whose colour would stand out less than 4.5 : 1
    // from what it stands on is drawn black or white instead, whichever
    // stands out more, and so is a grid that would stand out less than 3 : 1.
    struct Colours {
        QColor Background;
        QColor Digit;
        QColor Selection;
        QColor SelectionDigit;
        QColor Solver;
        QColor SolverDigit;
        QColor Mark;
        QColor MarkDigit;
        QColor Grid;
    };
    static Colours coloursFor(const QPalette& palette);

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
    // The colours are coloursFor(palette): the background is the palette's
    // button colour (the window's own background); the digits take the face
    // of font at kDigitPixelSize.
    // The note's marked cells and their digits take the mark colours, and
    // its line goes in noteArea() in font itself, in the digits' colour;
    // both only while the board's cells are those the note was set on.
    void paint(QPainter& painter, const QPalette& palette, const QFont& font) const;

    // Shows the note on the board as it is now; an empty note shows nothing.
    void setNote(SolveNote note);
    const SolveNote& note() const { return note_; }
    // The note as paint() shows it: the note, or an empty one once the
    // board's cells are no longer those it was set on.
    SolveNote shownNote() const;

    // Whether the digit in cell (c, r) is one the solver filled in: in mode
    // Solved, a value other than the one the cell held before the solve.
    bool isSolverDigit(int column, int row) const;

private:
    const Board& board_;
    SolveNote note_;
    // A change that forgot to drop the note must not leave it on a board it
    // does not explain.
    CellArray noteCells_{};
};

}  // namespace mirabon::ui

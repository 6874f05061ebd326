#pragma once
// The drawn board: its geometry in the main window's client pixels and
// DrawBoard, which paints it from the Board alone.
//
//   (30,100) +----+----+-- ... --+
//            |0,0 |1,0 |         |     cell (c, r): corner (30 + 50c, 100 + 50r),
//            +----+----+         |     50 x 50; its digit's text box starts
//            |0,1 |              |     16 right of and 5 below the corner
//            ...                 |
//            +-------- ... ------+ (480,550)

#include <optional>

#include <QColor>
#include <QPoint>
#include <QRect>

#include "engine/board.h"

class QPainter;
class QFont;
class QPalette;

namespace mirabon::ui {

namespace board_geometry {
inline constexpr int kLeft = 30;
inline constexpr int kTop = 100;
inline constexpr int kCellSize = 50;
inline constexpr int kLines = 9;
inline constexpr int kRight = kLeft + kLines * kCellSize;   // 480, not part of the board
inline constexpr int kBottom = kTop + kLines * kCellSize;   // 550, not part of the board
inline constexpr int kTextOffsetX = 16;
inline constexpr int kTextOffsetY = 5;
inline constexpr int kThickLineWidth = 4;  // lines 0, 3, 6, 9: the frame and the box borders
inline constexpr int kThinLineWidth = 2;
inline constexpr int kDigitPixelSize = 32;  // 24 points at 96 dots per inch
}  // namespace board_geometry

// The highlight of the selected cell outside mode Solved, and of the
// solver's digits in mode Solved.
inline const QColor kSelectionColour{0xFF, 0xFF, 0x00};  // yellow
inline const QColor kSolverColour{0x00, 0xFF, 0xFF};     // cyan

// The 50 x 50 square of cell (c, r), c and r in 0..8.
QRect CellRect(int column, int row);

// The top-left corner of the text box of the digit in cell (c, r).
QPoint TextOrigin(int column, int row);

// The cell under a client point, or nothing when the point lies outside
// x in [30, 480), y in [100, 550).
std::optional<CellPosition> CellAt(QPoint point);

// x (vertical line) or y (horizontal line) of grid line i, 0..9.
int GridLinePosition(int index);
int GridLineWidth(int index);

// Draws the whole board: background square, selection square, digits on
// their text boxes, then the twenty grid lines. Reads the board only.
// The window colour is the palette's button colour (the window's own
// background), the digits take the palette's window-text colour and the face
// of font at kDigitPixelSize.
void DrawBoard(QPainter& painter, const TBoard& board, const QPalette& palette, const QFont& font);

}  // namespace mirabon::ui

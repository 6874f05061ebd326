/*
 * Maps cells to window pixels and back, picks colours that stay readable under the palette, and
 * paints the board with them. paint() asks coloursFor() for one set of colours and then works in
 * layers, each covering the one before. The board is held by reference and read afresh at each
 * paint. setNote() keeps a copy of the cells beside the note, so call it once the board holds the
 * cells the note is about.
 */
#include "ui/board_view.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <utility>

namespace mirabon::ui {

QRect BoardView::cellRect(int column, int row)
{
    return {kLeft + kCellSize * column, kTop + kCellSize * row, kCellSize, kCellSize};
}

QPoint BoardView::textOrigin(int column, int row)
{
    return cellRect(column, row).topLeft() + QPoint(kTextOffsetX, kTextOffsetY);
}

std::optional<CellPosition> BoardView::cellAt(QPoint point)
{
    const int x = point.x() - kLeft;
    const int y = point.y() - kTop;
    // Negative offsets must be refused before the division, which rounds towards zero: x = -10
    // would give column 0. Point (130, 249) has offsets 100 and 149 and so lies in cell (2, 2).
    if (x < 0 || y < 0 || x >= kLines * kCellSize || y >= kLines * kCellSize)
        return std::nullopt;
    return CellPosition{x / kCellSize, y / kCellSize};
}

int BoardView::gridLinePosition(int index)
{
    return kLeft + kCellSize * index;
}

int BoardView::gridLineWidth(int index)
{
    return index % 3 == 0 ? kThickLineWidth : kThinLineWidth;
}

namespace {

// WCAG 2's relative luminance of an sRGB colour, 0 for black to 1 for white.
double RelativeLuminance(const QColor& colour)
{
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    // The weights hold for linear light, hence the decoding first. They add up to 1, so white
    // gives 1.
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

// WCAG 2's contrast ratio, 1 (the same) to 21 (black and white).
double ContrastRatio(const QColor& a, const QColor& b)
{
    const double first = RelativeLuminance(a);
    const double second = RelativeLuminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. White on
    // black gives 1.05 / 0.05 = 21.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// The wanted colour where it stands out enough from the background, else
// black or white, whichever stands out more: one of them always reaches
// 4.5 : 1.
QColor StandingOut(const QColor& background, const QColor& wanted, double minimumRatio)
{
    if (ContrastRatio(wanted, background) >= minimumRatio)
        return wanted;
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // The ratios of black and of white to one background multiply to 21, so the larger is at least
    // the square root of 21, about 4.58. A tie goes to black.
    return ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white;
}

constexpr double kDigitContrast = 4.5;  // WCAG 2 AA for text
constexpr double kGridContrast = 3.0;   // WCAG 2 AA for graphics

// A filled rectangle with a one-pixel outline whose right and bottom edges
// lie just inside (x2, y2), like the original platform's canvas rectangle.
void FillOutlined(QPainter& painter, const QRect& area, const QColor& fill, const QColor& outline)
{
    painter.fillRect(area, fill);
    painter.setPen(QPen(outline, 0));
    painter.setBrush(Qt::NoBrush);
    // drawRect() with a one-pixel pen covers one pixel more than the rectangle's width and height.
    // Shrunk to 49, a 50-pixel cell at x = 30 gets its edges at 30 and 79.
    painter.drawRect(area.adjusted(0, 0, -1, -1));
}

void DrawGridLines(QPainter& painter, const QColor& colour)
{
    using B = BoardView;
    for (int i = 0; i <= B::kLines; ++i) {
        painter.setPen(QPen(colour, B::gridLineWidth(i)));
        const int at = B::gridLinePosition(i);
        painter.drawLine(at, B::kTop, at, B::kBottom);
    }
    for (int i = 0; i <= B::kLines; ++i) {
        painter.setPen(QPen(colour, B::gridLineWidth(i)));
        const int at = B::kTop + B::kCellSize * i;
        painter.drawLine(B::kLeft, at, B::kRight, at);
    }
}

}  // namespace

BoardView::Colours BoardView::coloursFor(const QPalette& palette)
{
    const QColor background = palette.color(QPalette::Button);
    const QColor text = palette.color(QPalette::WindowText);
    // Dark where white stands out from the cells more than black does.
    const bool dark = ContrastRatio(Qt::white, background) > ContrastRatio(Qt::black, background);
    Colours colours;
    colours.Background = background;
    colours.Digit = StandingOut(background, text, kDigitContrast);
    colours.Selection = dark ? kDarkSelectionColour : kSelectionColour;
    // Each highlight's digit is judged against that highlight, not against the board's background.
    colours.SelectionDigit = StandingOut(colours.Selection, text, kDigitContrast);
    colours.Solver = dark ? kDarkSolverColour : kSolverColour;
    colours.SolverDigit = StandingOut(colours.Solver, text, kDigitContrast);
    colours.Mark = dark ? kDarkMarkColour : kMarkColour;
    // The dark palette swaps the roles of the light red: it is the cell's colour under a light
    // palette and the digit's under a dark one.
    colours.MarkDigit = StandingOut(colours.Mark, dark ? kMarkColour : kMarkedDigitColour, kDigitContrast);
    // The highlights are fixed colours that both grids stand out from.
    colours.Grid = StandingOut(background, dark ? kDarkGridColour : QColor(Qt::black), kGridContrast);
    return colours;
}

void BoardView::setNote(SolveNote note)
{
    note_ = std::move(note);
    noteCells_ = board_.Cells;
}

SolveNote BoardView::shownNote() const
{
    // The note is hidden, not dropped: if the cells return to the values it was set on, it shows
    // again.
    return noteCells_ == board_.Cells ? note_ : SolveNote();
}

bool BoardView::isSolverDigit(int column, int row) const
{
    const auto index = static_cast<std::size_t>(CellIndex(column, row));
    // A given keeps its value and is no solver digit; a cell that was 0 before the solve and holds
    // 7 now is one.
    return board_.Mode == BoardMode::Solved && board_.Cells[index] != board_.PreSolveCopy[index];
}

void BoardView::paint(QPainter& painter, const QPalette& palette, const QFont& font) const
{
    const Colours colours = coloursFor(palette);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const bool solved = board_.Mode == BoardMode::Solved;
    const QColor highlight = solved ? colours.Solver : colours.Selection;
    const QColor highlightDigit = solved ? colours.SolverDigit : colours.SelectionDigit;
    const SolveNote note = shownNote();
    const CellSet& marked = note.Marked;

    FillOutlined(painter, area(), colours.Background, colours.Grid);

    const CellPosition selected = board_.SelectedCell;
    if (selected.IsOnBoard())
        FillOutlined(painter, cellRect(selected.Column, selected.Row), highlight, colours.Grid);
    // Index is 9 * column + row here: 11 is column 1, row 2. The digit loop tests the same set
    // through CellIndex(), so the two must agree.
    for (int index = 0; index < kCellCount; ++index)
        if (marked.test(static_cast<std::size_t>(index)))
            painter.fillRect(cellRect(index / kLines, index % kLines), colours.Mark);

    QFont digitFont = font;
    digitFont.setPixelSize(kDigitPixelSize);
    painter.setFont(digitFont);
    const QFontMetrics metrics(digitFont);
    for (int c = 0; c < kLines; ++c) {
        for (int r = 0; r < kLines; ++r) {
            const auto index = static_cast<std::size_t>(CellIndex(c, r));
            const std::int32_t value = board_.Cells[index];
            if (value == 0)
                continue;
            // In mode Solved the text box tells the solver's digits from the givens, wherever the
            // selection is.
            const bool highlighted = solved ? isSolverDigit(c, r) : selected == CellPosition{c, r};
            QColor background = highlighted ? highlight : colours.Background;
            QColor ink = highlighted ? highlightDigit : colours.Digit;
            if (marked.test(index)) {
                background = colours.Mark;
                ink = colours.MarkDigit;
            }
            const QString text = QString::number(value);
            const QPoint origin = textOrigin(c, r);
            painter.fillRect(QRect(origin, QSize(metrics.horizontalAdvance(text), metrics.height())),
                             background);
            painter.setPen(ink);
            // drawText() takes the baseline, so the ascent is added to put the top of the text at
            // the origin.
            painter.drawText(origin.x(), origin.y() + metrics.ascent(), text);
        }
    }

    // Drawn after the fills, which would otherwise cover the inner part of the lines.
    DrawGridLines(painter, colours.Grid);

    if (!note.Text.isEmpty()) {
        painter.setFont(font);
        painter.setPen(colours.Digit);
        painter.drawText(noteArea(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, note.Text);
    }
    painter.restore();
}

}  // namespace mirabon::ui

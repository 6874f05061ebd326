#include "ui/board_view.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QPen>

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

// A filled rectangle with a one-pixel outline whose right and bottom edges
// lie just inside (x2, y2), like the original platform's canvas rectangle.
void FillOutlined(QPainter& painter, const QRect& area, const QColor& fill)
{
    painter.fillRect(area, fill);
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(area.adjusted(0, 0, -1, -1));
}

void DrawGridLines(QPainter& painter)
{
    using B = BoardView;
    for (int i = 0; i <= B::kLines; ++i) {
        painter.setPen(QPen(Qt::black, B::gridLineWidth(i)));
        const int at = B::gridLinePosition(i);
        painter.drawLine(at, B::kTop, at, B::kBottom);
    }
    for (int i = 0; i <= B::kLines; ++i) {
        painter.setPen(QPen(Qt::black, B::gridLineWidth(i)));
        const int at = B::kTop + B::kCellSize * i;
        painter.drawLine(B::kLeft, at, B::kRight, at);
    }
}

}  // namespace

void BoardView::setNote(SolveNote note)
{
    note_ = std::move(note);
    noteCells_ = board_.Cells;
}

void BoardView::paint(QPainter& painter, const QPalette& palette, const QFont& font) const
{
    const QColor windowColour = palette.color(QPalette::Button);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const bool solved = board_.Mode == BoardMode::Solved;
    const QColor highlight = solved ? kSolverColour : kSelectionColour;
    const bool noted = noteCells_ == board_.Cells;
    const CellSet marked = noted ? note_.Marked : CellSet();

    FillOutlined(painter, area(), windowColour);

    const CellPosition selected = board_.SelectedCell;
    if (selected.IsOnBoard())
        FillOutlined(painter, cellRect(selected.Column, selected.Row), highlight);
    for (int index = 0; index < kCellCount; ++index)
        if (marked.test(static_cast<std::size_t>(index)))
            painter.fillRect(cellRect(index / kLines, index % kLines), kMarkColour);

    QFont digitFont = font;
    digitFont.setPixelSize(kDigitPixelSize);
    painter.setFont(digitFont);
    const QFontMetrics metrics(digitFont);
    const QColor textColour = palette.color(QPalette::WindowText);
    for (int c = 0; c < kLines; ++c) {
        for (int r = 0; r < kLines; ++r) {
            const auto index = static_cast<std::size_t>(CellIndex(c, r));
            const std::int32_t value = board_.Cells[index];
            if (value == 0)
                continue;
            const bool highlighted =
                solved ? value != board_.PreSolveCopy[index] : selected == CellPosition{c, r};
            QColor background = highlighted ? highlight : windowColour;
            QColor ink = textColour;
            if (marked.test(index)) {
                background = kMarkColour;
                ink = kMarkedDigitColour;
            }
            const QString text = QString::number(value);
            const QPoint origin = textOrigin(c, r);
            painter.fillRect(QRect(origin, QSize(metrics.horizontalAdvance(text), metrics.height())),
                             background);
            painter.setPen(ink);
            painter.drawText(origin.x(), origin.y() + metrics.ascent(), text);
        }
    }

    DrawGridLines(painter);

    if (noted && !note_.Text.isEmpty()) {
        painter.setFont(font);
        painter.setPen(textColour);
        painter.drawText(noteArea(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, note_.Text);
    }
    painter.restore();
}

}  // namespace mirabon::ui

// What the board looks like: pixels of the real main window, grabbed on the
// offscreen platform.

#include <memory>

#include <QFontMetrics>
#include <QImage>
#include <QPushButton>

#include "common/board_text.h"
#include "engine/board.h"
#include "ui/UMirabon.h"
#include "ui/board_view.h"
#include "ui_test_support.h"

using mirabon::Board;
using mirabon::CellIndex;
using mirabon::TBoard;
using mirabon::ui::CellRect;
using mirabon::ui::TextOrigin;
using mirabon::ui::TFMain;
namespace geometry = mirabon::ui::board_geometry;

namespace {

constexpr char kUniquePuzzle[] =
    "53..7....6..195....98....6.8...6...34..8.3..17...2...6.6....28....419..5....8..79";

const QColor kBlack(Qt::black);

}  // namespace

class BoardViewTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<mirabon::ui::TForms> forms;
    TFMain* window = nullptr;
    QColor windowColour;

    QImage Grab() { return window->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QColor At(const QImage& image, QPoint p) { return image.pixelColor(p); }

    // The text box of the digit in a cell, as the window's font measures it.
    QRect TextBox(int column, int row)
    {
        QFont font = window->font();
        font.setPixelSize(geometry::kDigitPixelSize);
        const QFontMetrics metrics(font);
        const int value = Board.Cells[static_cast<std::size_t>(CellIndex(column, row))];
        return {TextOrigin(column, row), QSize(metrics.horizontalAdvance(QString::number(value)), metrics.height())};
    }

    int CountColour(const QImage& image, const QRect& area, const QColor& colour)
    {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += image.pixelColor(x, y) == colour;
        return count;
    }

private slots:
    void init()
    {
        Board = TBoard{};
        forms = std::make_unique<mirabon::ui::TForms>();
        window = mirabon::ui::FMain;
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        windowColour = window->palette().color(QPalette::Button);
    }

    void cleanup() { forms.reset(); }

    // Ten lines each way, 4 pixels wide at 0, 3, 6, 9 and 2 elsewhere, at 30 + 50 i and 100 + 50 i.
    void gridLinesHaveTheirWidthsAndPlaces()
    {
        const QImage image = Grab();
        for (int i = 0; i <= 9; ++i) {
            const int width = i % 3 == 0 ? 4 : 2;
            const int x = 30 + 50 * i;
            const int y = 100 + 50 * i;
            for (int offset = -width / 2; offset < width / 2; ++offset) {
                QCOMPARE(At(image, {x + offset, 125}), kBlack);
                QCOMPARE(At(image, {55, y + offset}), kBlack);
            }
            QCOMPARE(At(image, {x - width / 2 - 1, 125}), windowColour);
            QCOMPARE(At(image, {x + width / 2, 125}), windowColour);
            QCOMPARE(At(image, {55, y - width / 2 - 1}), windowColour);
            QCOMPARE(At(image, {55, y + width / 2}), windowColour);
        }
    }

    // An empty board with no selection is window colour and black only.
    void emptyBoardShowsOnlyBackgroundAndGrid()
    {
        const QImage image = Grab();
        const QRect board(26, 96, 460, 460);
        const int black = CountColour(image, board, kBlack);
        QCOMPARE(black + CountColour(image, board, windowColour), board.width() * board.height());
        // 10 lines each way, 4 of width 4 and 6 of width 2, at least 450 long.
        QVERIFY(black >= 2 * (4 * 4 + 6 * 2) * 450 - (4 * 4 + 6 * 2) * (4 * 4 + 6 * 2));
    }

    // A selected cell is yellow, its digit on yellow; other digits stand on the window colour.
    void selectedCellIsYellow()
    {
        Board.Cells[static_cast<std::size_t>(CellIndex(3, 4))] = 6;
        Board.Cells[static_cast<std::size_t>(CellIndex(5, 5))] = 2;
        Board.SelectedCell = {3, 4};
        const QImage image = Grab();
        const QRect cell = CellRect(3, 4);
        QCOMPARE(At(image, cell.topLeft() + QPoint(5, 5)), mirabon::ui::kSelectionColour);
        QCOMPARE(At(image, cell.bottomRight() - QPoint(5, 5)), mirabon::ui::kSelectionColour);
        QCOMPARE(At(image, TextBox(3, 4).topLeft()), mirabon::ui::kSelectionColour);
        QCOMPARE(At(image, TextBox(5, 5).topLeft()), windowColour);
        QCOMPARE(At(image, CellRect(5, 5).topLeft() + QPoint(5, 5)), windowColour);
        QVERIFY(CountColour(image, TextBox(3, 4), kBlack) > 20);  // the digit itself
    }

    // A row above the board selects nothing: no yellow anywhere.
    void selectionOffTheBoardShowsNothing()
    {
        Board.Cells[static_cast<std::size_t>(CellIndex(3, 0))] = 6;
        Board.SelectedCell = {3, -1};
        const QImage image = Grab();
        QCOMPARE(CountColour(image, image.rect(), mirabon::ui::kSelectionColour), 0);
    }

    // In mode Solved a filled-in digit has cyan just behind its text, the rest of the cell
    // stays window colour, and a given digit stands on the window colour.
    void solverDigitsStandOnCyan()
    {
        Board.Cells = mirabon::testing::CellsFromReadingOrder(kUniquePuzzle);
        QTest::mouseClick(window->ButtonSolve, Qt::LeftButton);
        QCOMPARE(Board.Mode, mirabon::Solved);
        const QImage image = Grab();
        const QRect filled = TextBox(2, 0);  // solver's 4
        QCOMPARE(At(image, filled.topLeft()), mirabon::ui::kSolverColour);
        QCOMPARE(At(image, filled.bottomRight()), mirabon::ui::kSolverColour);
        QCOMPARE(At(image, filled.topLeft() - QPoint(1, 1)), windowColour);
        QCOMPARE(At(image, filled.bottomRight() + QPoint(1, 1)), windowColour);
        QCOMPARE(At(image, CellRect(2, 0).topLeft() + QPoint(4, 4)), windowColour);
        QCOMPARE(At(image, CellRect(2, 0).bottomRight() - QPoint(4, 2)), windowColour);
        QCOMPARE(At(image, TextBox(0, 0).topLeft()), windowColour);  // given 5
        QCOMPARE(CountColour(image, CellRect(0, 0), mirabon::ui::kSolverColour), 0);
        QCOMPARE(CountColour(image, image.rect(), mirabon::ui::kSelectionColour), 0);
    }
};

MIRABON_QTEST_MAIN(BoardViewTest)
#include "board_view_test.moc"

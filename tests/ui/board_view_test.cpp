// What the board looks like: pixels of the real main window, grabbed on the
// offscreen platform.

#include <array>
#include <initializer_list>
#include <memory>

#include <QFontMetrics>
#include <QImage>
#include <QPushButton>

#include "common/board_text.h"
#include "common/worked_puzzle.h"
#include "engine/board.h"
#include "ui/board_view.h"
#include "ui/main_window.h"
#include "ui_test_support.h"

using mirabon::CellIndex;
using mirabon::Board;
using mirabon::testing::Child;
using mirabon::testing::CountColour;
using mirabon::ui::BoardView;
using mirabon::ui::MainWindow;

namespace {

const QColor kBlack(Qt::black);

}  // namespace

class BoardViewTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<MainWindow> window;
    QColor windowColour;

    // Sets cells (column, row, value) and the selection on the window's board.
    void Show(std::initializer_list<std::array<int, 3>> cells, mirabon::CellPosition selected)
    {
        Board board = window->board();
        for (const auto& [column, row, value] : cells)
            board.Cells[static_cast<std::size_t>(CellIndex(column, row))] = value;
        board.SelectedCell = selected;
        window->setBoard(board);
    }

    QImage Grab() { return window->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QColor At(const QImage& image, QPoint p) { return image.pixelColor(p); }

    // The text box of the digit in a cell, as the window's font measures it.
    QRect TextBox(int column, int row)
    {
        QFont font = window->font();
        font.setPixelSize(BoardView::kDigitPixelSize);
        const QFontMetrics metrics(font);
        const int value = window->board().Cells[static_cast<std::size_t>(CellIndex(column, row))];
        return {BoardView::textOrigin(column, row),
                QSize(metrics.horizontalAdvance(QString::number(value)), metrics.height())};
    }

private slots:
    void init()
    {
        window = std::make_unique<MainWindow>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        windowColour = window->palette().color(QPalette::Button);
    }

    void cleanup() { window.reset(); }

    // Ten lines each way, thick at 0, 3, 6, 9 and thin elsewhere, one cell apart.
    void gridLinesHaveTheirWidthsAndPlaces()
    {
        const QImage image = Grab();
        const int alongX = BoardView::kLeft + BoardView::kCellSize / 2;  // inside column 0
        const int alongY = BoardView::kTop + BoardView::kCellSize / 2;   // inside row 0
        for (int i = 0; i <= BoardView::kLines; ++i) {
            const int width = i % 3 == 0 ? BoardView::kThickLineWidth : BoardView::kThinLineWidth;
            const int x = BoardView::kLeft + BoardView::kCellSize * i;
            const int y = BoardView::kTop + BoardView::kCellSize * i;
            for (int offset = -width / 2; offset < width / 2; ++offset) {
                QCOMPARE(At(image, {x + offset, alongY}), kBlack);
                QCOMPARE(At(image, {alongX, y + offset}), kBlack);
            }
            QCOMPARE(At(image, {x - width / 2 - 1, alongY}), windowColour);
            QCOMPARE(At(image, {x + width / 2, alongY}), windowColour);
            QCOMPARE(At(image, {alongX, y - width / 2 - 1}), windowColour);
            QCOMPARE(At(image, {alongX, y + width / 2}), windowColour);
        }
    }

    // An empty board with no selection is window colour and black only.
    void emptyBoardShowsOnlyBackgroundAndGrid()
    {
        const QImage image = Grab();
        // The board with the outer half of its frame lines and a margin around them.
        const QRect board = BoardView::area().adjusted(-4, -4, 6, 6);
        const int black = CountColour(image, board, kBlack);
        QCOMPARE(black + CountColour(image, board, windowColour), board.width() * board.height());
        // 10 lines each way, 4 thick and 6 thin, each as long as the board.
        const int lineWidths = 4 * BoardView::kThickLineWidth + 6 * BoardView::kThinLineWidth;
        const int length = BoardView::kLines * BoardView::kCellSize;
        QVERIFY(black >= 2 * lineWidths * length - lineWidths * lineWidths);
    }

    // A selected cell is yellow, its digit on yellow; other digits stand on the window colour.
    void selectedCellIsYellow()
    {
        Show({{3, 4, 6}, {5, 5, 2}}, {3, 4});
        const QImage image = Grab();
        const QRect cell = BoardView::cellRect(3, 4);
        QCOMPARE(At(image, cell.topLeft() + QPoint(5, 5)), BoardView::kSelectionColour);
        QCOMPARE(At(image, cell.bottomRight() - QPoint(5, 5)), BoardView::kSelectionColour);
        QCOMPARE(At(image, TextBox(3, 4).topLeft()), BoardView::kSelectionColour);
        QCOMPARE(At(image, TextBox(5, 5).topLeft()), windowColour);
        QCOMPARE(At(image, BoardView::cellRect(5, 5).topLeft() + QPoint(5, 5)), windowColour);
        QVERIFY(CountColour(image, TextBox(3, 4), kBlack) > 20);  // the digit itself
    }

    // A row above the board selects nothing: no yellow anywhere.
    void selectionOffTheBoardShowsNothing()
    {
        Show({{3, 0, 6}}, {3, -1});
        const QImage image = Grab();
        QCOMPARE(CountColour(image, image.rect(), BoardView::kSelectionColour), 0);
    }

    // In mode Solved a filled-in digit has cyan just behind its text, the rest of the cell
    // stays window colour, and a given digit stands on the window colour.
    void solverDigitsStandOnCyan()
    {
        mirabon::testing::SetCells(*window,
                                   mirabon::testing::CellsFromReadingOrder(mirabon::testing::kWorkedPuzzle));
        QTest::mouseClick(Child(window.get(), "solveButton"), Qt::LeftButton);
        QCOMPARE(window->board().Mode, mirabon::BoardMode::Solved);
        const QImage image = Grab();
        const QRect filled = TextBox(2, 0);  // solver's 4
        QCOMPARE(At(image, filled.topLeft()), BoardView::kSolverColour);
        QCOMPARE(At(image, filled.bottomRight()), BoardView::kSolverColour);
        QCOMPARE(At(image, filled.topLeft() - QPoint(1, 1)), windowColour);
        QCOMPARE(At(image, filled.bottomRight() + QPoint(1, 1)), windowColour);
        QCOMPARE(At(image, BoardView::cellRect(2, 0).topLeft() + QPoint(4, 4)), windowColour);
        QCOMPARE(At(image, BoardView::cellRect(2, 0).bottomRight() - QPoint(4, 2)), windowColour);
        QCOMPARE(At(image, TextBox(0, 0).topLeft()), windowColour);  // given 5
        QCOMPARE(CountColour(image, BoardView::cellRect(0, 0), BoardView::kSolverColour), 0);
        QCOMPARE(CountColour(image, image.rect(), BoardView::kSelectionColour), 0);
    }
};

MIRABON_QTEST_MAIN(BoardViewTest)
#include "board_view_test.moc"

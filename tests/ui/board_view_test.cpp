// What the board looks like: pixels of the real main window, grabbed on the
// offscreen platform.

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <memory>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPalette>
#include <QPushButton>

#include "common/board_text.h"
#include "common/worked_puzzle.h"
#include "engine/board.h"
#include "ui/board_view.h"
#include "ui/main_window.h"
#include "ui_test_support.h"

using mirabon::Board;
using mirabon::CellIndex;
using mirabon::testing::Child;
using mirabon::testing::CountColour;
using mirabon::ui::BoardView;
using mirabon::ui::MainWindow;

namespace {

const QColor kBlack(Qt::black);

// WCAG 2's contrast ratio of two sRGB colours, 1 to 21.
double Contrast(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& colour) {
        const auto linear = [](double c) {
            return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
               0.0722 * linear(colour.blueF());
    };
    const double first = luminance(a);
    const double second = luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// Whether a colour has this hue, give or take some degrees, and is not grey.
bool HasHue(const QColor& colour, int hue, int tolerance)
{
    const int distance = std::abs(colour.hsvHue() - hue) % 360;
    return colour.hsvSaturation() > 32 && std::min(distance, 360 - distance) <= tolerance;
}

// A palette whose window, buttons and texts have these colours.
QPalette PaletteOf(QColor window, QColor button, QColor text)
{
    QPalette palette(button, window);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        palette.setColor(role, text);
    palette.setColor(QPalette::Base, window.darker(120));
    return palette;
}

constexpr char kClashInRowFour[] =
    "...........................5...5.................................................";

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

    // Presses 解く, answering the message box that a solve without a result
    // brings; whether the box came when expected.
    bool Solve(bool box)
    {
        mirabon::testing::ModalSteps steps;
        if (box)
            steps.AnswerBox();
        QTest::mouseClick(Child(window.get(), "solveButton"), Qt::LeftButton);
        return steps.AllDone();
    }

    // Every digit on the board against what stands right behind it: the
    // colour at its text box's corner, and its own strokes, the pixels that
    // stand out most from that. Returns the worst ratio, and fails unless
    // each digit has enough pixels at 4.5 : 1 to be a digit.
    double WorstDigitContrast(const QImage& image)
    {
        double worst = 21;
        for (int c = 0; c < BoardView::kLines; ++c)
            for (int r = 0; r < BoardView::kLines; ++r) {
                if (window->board().Cells[static_cast<std::size_t>(CellIndex(c, r))] == 0)
                    continue;
                const QRect box = TextBox(c, r);
                const QColor behind = At(image, box.topLeft());
                double strongest = 1;
                int readable = 0;
                for (int y = box.top(); y <= box.bottom(); ++y)
                    for (int x = box.left(); x <= box.right(); ++x) {
                        const double ratio = Contrast(At(image, {x, y}), behind);
                        strongest = std::max(strongest, ratio);
                        readable += ratio >= 4.5;
                    }
                if (readable < 20)
                    qWarning("cell c%dr%d: only %d pixels stand out 4.5 : 1", c, r, readable);
                worst = std::min(worst, readable < 20 ? 1.0 : strongest);
            }
        return worst;
    }

    // Each stretch of a grid line between two crossings against the pixels
    // just beside it on the board, both sides; the worst ratio.
    double WorstGridContrast(const QImage& image)
    {
        double worst = 21;
        for (int i = 0; i <= BoardView::kLines; ++i) {
            const int at = BoardView::gridLinePosition(i) - BoardView::kLeft;  // the same from the top
            const int half = BoardView::gridLineWidth(i) / 2;
            for (int cell = 0; cell < BoardView::kLines; ++cell) {
                const int along = BoardView::kCellSize * cell + BoardView::kCellSize / 2;
                for (const bool vertical : {true, false}) {
                    const auto point = [&](int across) {
                        return vertical ? QPoint(BoardView::kLeft + across, BoardView::kTop + along)
                                        : QPoint(BoardView::kLeft + along, BoardView::kTop + across);
                    };
                    const QColor line = At(image, point(at));
                    if (i > 0)
                        worst = std::min(worst, Contrast(line, At(image, point(at - half - 1))));
                    if (i < BoardView::kLines)
                        worst = std::min(worst, Contrast(line, At(image, point(at + half))));
                }
            }
        }
        return worst;
    }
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

    // Under any palette, dark ones above all, each digit stands out at least
    // 4.5 : 1 from what is behind it and the grid at least 3 : 1 from the
    // cells, whether plain, selected, filled by the solver or marked; the
    // highlights keep their hues and the line under the board is as readable.
    void palettesKeepDigitsAndGridReadable_data()
    {
        QTest::addColumn<QPalette>("palette");
        QTest::addColumn<bool>("dark");
        QTest::newRow("Fusion dark") << PaletteOf(QColor(0x35, 0x35, 0x35), QColor(0x35, 0x35, 0x35),
                                                  Qt::white)
                                     << true;
        QTest::newRow("Breeze Dark") << PaletteOf(QColor(0x20, 0x23, 0x26), QColor(0x29, 0x2c, 0x30),
                                                  QColor(0xfc, 0xfc, 0xfc))
                                     << true;
        // Texts too dim for their greys, one grey just dark and one just light: the digits
        // and the grid fall back to white or black.
        QTest::newRow("dim text on dark grey")
            << PaletteOf(QColor(0x60, 0x60, 0x60), QColor(0x70, 0x70, 0x70), QColor(0x9a, 0x9a, 0x9a))
            << true;
        QTest::newRow("dim text on light grey")
            << PaletteOf(QColor(0xd0, 0xd0, 0xd0), QColor(0x80, 0x80, 0x80), QColor(0x60, 0x60, 0x60))
            << false;
        QTest::newRow("light") << QApplication::palette() << false;
    }
    void palettesKeepDigitsAndGridReadable()
    {
        QFETCH(QPalette, palette);
        QFETCH(bool, dark);
        window->setPalette(palette);
        const QColor background = palette.color(QPalette::Button);
        const auto behind = [&](const QImage& image, int c, int r) {
            return At(image, TextBox(c, r).topLeft());
        };

        // A selected digit among plain ones.
        Show({{3, 4, 6}, {5, 5, 2}, {0, 0, 9}, {8, 8, 1}}, {3, 4});
        QImage image = Grab();
        QVERIFY(WorstDigitContrast(image) >= 4.5);
        QVERIFY(WorstGridContrast(image) >= 3);
        QCOMPARE(At(image, TextBox(5, 5).topLeft()), background);
        QVERIFY(HasHue(behind(image, 3, 4), 52, 8));  // yellow to amber
        QCOMPARE(Contrast(behind(image, 3, 4), Qt::white) >= 4.5, dark);

        // Clashing givens, marked.
        mirabon::testing::SetCells(*window, mirabon::testing::CellsFromReadingOrder(kClashInRowFour));
        QVERIFY(Solve(true));
        QVERIFY(window->solveNote().Marked.any());
        image = Grab();
        QVERIFY(WorstDigitContrast(image) >= 4.5);
        QVERIFY(WorstGridContrast(image) >= 3);
        QVERIFY(HasHue(behind(image, 0, 3), 0, 5));  // red

        // Several completions: the solver's digits and the line under the board.
        window->setBoard(mirabon::Board());
        QVERIFY(Solve(false));
        QCOMPARE(window->board().Mode, mirabon::BoardMode::Solved);
        image = Grab();
        QVERIFY(WorstDigitContrast(image) >= 4.5);
        QVERIFY(WorstGridContrast(image) >= 3);
        QVERIFY(HasHue(behind(image, 4, 4), 180, 5));  // cyan to teal
        const QRect band = BoardView::noteArea();
        double line = 1;
        for (int y = band.top(); y <= band.bottom(); ++y)
            for (int x = band.left(); x <= band.right(); ++x)
                line = std::max(line, Contrast(At(image, {x, y}), background));
        QVERIFY(line >= 4.5);
    }
};

MIRABON_QTEST_MAIN(BoardViewTest)
#include "board_view_test.moc"

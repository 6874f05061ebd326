// What the window adds to a solve's result: the givens it marks, the line
// under the board, when they come and when they go, and their pixels.

#include <memory>
#include <string>

#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QWindow>

#include "common/board_text.h"
#include "common/temp_dir.h"
#include "common/worked_puzzle.h"
#include "engine/board.h"
#include "engine/explain.h"
#include "ui/board_view.h"
#include "ui/main_window.h"
#include "ui/read_file_dialog.h"
#include "ui_test_support.h"

using mirabon::CellIndex;
using mirabon::CellSet;
using mirabon::testing::Child;
using mirabon::testing::CountColour;
using mirabon::testing::ModalSteps;
using mirabon::ui::BoardView;
using mirabon::ui::MainWindow;

namespace {

const QString kSeveralNote = "この問題には複数の解があります。表示しているのは探索順で最初の解です。";
const QString kCoreNote = "赤で示した数字だけで、すでに解がありません。";

// 17 givens with one completion, the 2 at r7c7 changed into a 5: no completion.
constexpr char kSampleWithR7C7Five[] =
    "000000010400000000020000000000050407008000300001090000300400500050100000000806000";
constexpr char kDuplicateInRow[] =
    "...........................5...5.................................................";
constexpr char kNoSolution[] =
    "25.......36.......47...........................1.................................";
constexpr char kEmpty[] = ".................................................................................";

}  // namespace

class SolveNoteTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<MainWindow> window;

    void Load(const char* puzzle)
    {
        mirabon::testing::SetCells(*window, mirabon::testing::CellsFromReadingOrder(puzzle));
    }

    // Solves, answering the message box if one comes; tells whether the
    // board showed no marks and no line while the box was open.
    bool Solve(bool box)
    {
        ModalSteps steps;
        bool nothingDuringTheBox = false;
        if (box)
            steps.OnModal<QMessageBox>([&](QMessageBox* shown) {
                nothingDuringTheBox = window->solveNote().Marked.none() && window->solveNote().Text.isEmpty();
                shown->button(QMessageBox::Ok)->click();
            });
        QTest::mouseClick(Child(window.get(), "solveButton"), Qt::LeftButton);
        return steps.AllDone() && (!box || nothingDuringTheBox);
    }

    // The marked cells as mirabon-solve --explain names them after this kind
    // ("clash" or "core"); empty when there are none.
    QString MarkedLine(const QString& kind)
    {
        const CellSet& marked = window->solveNote().Marked;
        if (marked.none())
            return {};
        const auto verdict = kind == "core" ? mirabon::Verdict::Core : mirabon::Verdict::Clash;
        return QString::fromStdString(mirabon::ExplainLine({verdict, marked}, window->board().Cells));
    }

    bool NoNote() const { return window->solveNote().Marked.none() && window->solveNote().Text.isEmpty(); }

    QImage Grab() { return window->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // The small text of the line is smoothed: its strokes are dark, not black.
    static int CountDark(const QImage& image, const QRect& area)
    {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += qGray(image.pixel(x, y)) < 128;
        return count;
    }

    // The points where two grabs differ, outside the allowed area.
    static int DifferencesOutside(const QImage& a, const QImage& b, const QRegion& allowed)
    {
        int count = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                count += a.pixel(x, y) != b.pixel(x, y) && !allowed.contains(QPoint(x, y));
        return count;
    }

private slots:
    void init()
    {
        window = std::make_unique<MainWindow>();
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }

    void cleanup() { window.reset(); }

    // Each outcome of a solve, its marks (as --explain names them) and its line,
    // which come only once the message box has been closed.
    void solveMarksAndNotes_data()
    {
        QTest::addColumn<QString>("puzzle");
        QTest::addColumn<bool>("box");
        QTest::addColumn<QString>("marked");
        QTest::addColumn<QString>("note");
        // clang-format off
        QTest::newRow("unique") << mirabon::testing::kWorkedPuzzle << false << QString() << QString();
        QTest::newRow("several") << kEmpty << false << QString() << kSeveralNote;
        QTest::newRow("digit twice in a row") << kDuplicateInRow << true << "clash r4c1 r4c5" << QString();
        QTest::newRow("no room in a box") << kNoSolution << true
            << "core r1c1=2 r1c2=5 r2c1=3 r2c2=6 r3c1=4 r3c2=7 r6c3=1" << kCoreNote;
        QTest::newRow("sample with r7c7 changed to 5") << kSampleWithR7C7Five << true
            << "core r4c5=5 r7c7=5 r8c2=5 r9c4=8 r9c6=6" << kCoreNote;
        // clang-format on
    }
    void solveMarksAndNotes()
    {
        QFETCH(QString, puzzle);
        QFETCH(bool, box);
        QFETCH(QString, marked);
        QFETCH(QString, note);
        Load(puzzle.toLatin1().constData());
        QVERIFY(Solve(box));
        QCOMPARE(MarkedLine(marked.section(' ', 0, 0)), marked);
        QCOMPARE(window->solveNote().Text, note);
    }

    // The marks and the line last until the board changes, however it changes.
    void noteGoesWithTheNextChange_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("kept");
        // clang-format off
        QTest::newRow("press on a cell") << "press" << false;
        QTest::newRow("clear") << "clear" << false;
        QTest::newRow("undo") << "undo" << false;
        QTest::newRow("read a file") << "read" << false;
        QTest::newRow("board replaced") << "setBoard" << false;
        QTest::newRow("solve again") << "solve" << true;
        QTest::newRow("digit with no cell selected") << "digit" << true;
        QTest::newRow("read cancelled") << "cancel" << true;
        // clang-format on
    }
    void noteGoesWithTheNextChange()
    {
        QFETCH(QString, change);
        QFETCH(bool, kept);
        const mirabon::testing::TempDir dir;
        const std::string file = dir.File("puzzle.txt");
        mirabon::testing::WriteBytes(file, mirabon::testing::kWorkedPuzzleText);

        Load(kSampleWithR7C7Five);
        QVERIFY(Solve(true));
        const CellSet marked = window->solveNote().Marked;
        QCOMPARE(marked.count(), std::size_t{5});

        ModalSteps steps;
        if (change == "press") {
            QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, BoardView::cellRect(0, 0).center());
        } else if (change == "clear" || change == "undo") {
            QTest::mouseClick(Child(window.get(), change == "clear" ? "clearButton" : "undoButton"),
                              Qt::LeftButton);
        } else if (change == "read" || change == "cancel") {
            mirabon::testing::PathBox(window->readFileDialog()).setCurrentText(QString::fromStdString(file));
            steps.OnModal<mirabon::ui::ReadFileDialog>([&](mirabon::ui::ReadFileDialog* dialog) {
                Child(dialog, change == "read" ? "okButton" : "cancelButton")->click();
            });
            QTest::mouseClick(Child(window.get(), "readFileButton"), Qt::LeftButton);
        } else if (change == "setBoard") {
            window->setBoard(window->board());
        } else if (change == "solve") {
            QVERIFY(Solve(true));
        } else if (change == "digit") {
            QTest::keyClick(window->windowHandle(), Qt::Key_7);
        }
        QVERIFY(steps.AllDone());
        if (kept) {
            QCOMPARE(window->solveNote().Marked, marked);
            QCOMPARE(window->solveNote().Text, kCoreNote);
        } else {
            QVERIFY(NoNote());
        }
    }

    // The minimal set's cells are light red with dark red digits, the line stands in
    // the band under the board, and nothing else differs from the same board without them.
    void marksAndLineToPixels()
    {
        Load(kSampleWithR7C7Five);
        QVERIFY(Solve(true));
        const QImage noted = Grab();
        window->setBoard(window->board());  // the same board, the note dropped
        const QImage plain = Grab();

        const QColor windowColour = window->palette().color(QPalette::Button);
        const QColor textColour = window->palette().color(QPalette::WindowText);
        QRegion markedCells;
        for (int c = 0; c < 9; ++c)
            for (int r = 0; r < 9; ++r) {
                const QRect cell = BoardView::cellRect(c, r);
                const QRect inside = cell.adjusted(3, 3, -3, -3);  // clear of the grid lines
                const bool given = window->board().Cells[static_cast<std::size_t>(CellIndex(c, r))] != 0;
                const bool marked = (c == 4 && r == 3) || (c == 6 && r == 6) || (c == 1 && r == 7) ||
                                    (c == 3 && r == 8) || (c == 5 && r == 8);
                if (marked) {
                    markedCells += cell;
                    QCOMPARE(noted.pixelColor(inside.topLeft()), BoardView::kMarkColour);
                    QCOMPARE(noted.pixelColor(inside.bottomRight()), BoardView::kMarkColour);
                    QVERIFY(CountColour(noted, inside, BoardView::kMarkedDigitColour) > 20);
                    QCOMPARE(CountColour(noted, inside, textColour), 0);
                } else {
                    QCOMPARE(CountColour(noted, inside, BoardView::kMarkColour), 0);
                    QCOMPARE(CountColour(noted, inside, BoardView::kMarkedDigitColour), 0);
                    if (given)
                        QVERIFY(CountColour(noted, inside, textColour) > 20);
                }
            }

        const QRect band = BoardView::noteArea();
        QCOMPARE(band, QRect(QPoint(BoardView::kLeft, 555), QPoint(BoardView::kRight - 1, 589)));
        QVERIFY(CountDark(noted, band) > 100);
        QCOMPARE(CountColour(plain, band, windowColour), band.width() * band.height());
        // Left-aligned at the board's edge, vertically inside the band with room to spare.
        QVERIFY(CountDark(noted, QRect(band.left(), band.top(), 12, band.height())) > 0);
        QCOMPARE(CountDark(noted, QRect(band.left(), band.top(), band.width(), 8)), 0);
        QCOMPARE(CountDark(noted, QRect(band.left(), band.bottom() - 7, band.width(), 8)), 0);

        QCOMPARE(DifferencesOutside(noted, plain, markedCells + band), 0);
        QCOMPARE(CountColour(plain, plain.rect(), BoardView::kMarkColour), 0);
    }

    // Clashing givens are marked without a line; several solutions give a line
    // without marks over the cyan of the solver's digits.
    void clashAndSeveralToPixels()
    {
        const QRect band = BoardView::noteArea();
        const QColor windowColour = window->palette().color(QPalette::Button);
        Load(kDuplicateInRow);
        QVERIFY(Solve(true));
        QImage image = Grab();
        QCOMPARE(image.pixelColor(BoardView::cellRect(0, 3).topLeft() + QPoint(5, 5)),
                 BoardView::kMarkColour);
        QCOMPARE(image.pixelColor(BoardView::cellRect(4, 3).topLeft() + QPoint(5, 5)),
                 BoardView::kMarkColour);
        QCOMPARE(CountColour(image, BoardView::area(), BoardView::kMarkColour),
                 CountColour(image, BoardView::cellRect(0, 3), BoardView::kMarkColour) +
                     CountColour(image, BoardView::cellRect(4, 3), BoardView::kMarkColour));
        QCOMPARE(CountColour(image, band, windowColour), band.width() * band.height());

        Load(kEmpty);
        QVERIFY(Solve(false));
        image = Grab();
        QCOMPARE(CountColour(image, image.rect(), BoardView::kMarkColour), 0);
        QVERIFY(CountColour(image, BoardView::area(), BoardView::kSolverColour) > 81 * 20);
        QVERIFY(CountDark(image, band) > 100);
    }
};

MIRABON_QTEST_MAIN(SolveNoteTest)
#include "solve_note_test.moc"

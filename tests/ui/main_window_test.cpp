// The main window on the offscreen platform: its layout, the mouse and
// keyboard editing of the board, and the clear, solve, undo and help
// commands, driven through real events.

#include <memory>
#include <stdexcept>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QWindow>

#include "common/board_text.h"
#include "common/worked_puzzle.h"
#include "engine/board.h"
#include "platform/messages.h"
#include "ui/application.h"
#include "ui/board_view.h"
#include "ui/main_window.h"
#include "ui_test_support.h"

using mirabon::CellIndex;
using mirabon::CellPosition;
using mirabon::Board;
using mirabon::testing::Child;
using mirabon::testing::ModalSteps;
using mirabon::testing::SetCells;
using mirabon::testing::UrlRecorder;
using mirabon::ui::BoardView;
using mirabon::ui::MainWindow;

namespace {

using mirabon::testing::kWorkedPuzzle;
using mirabon::testing::kWorkedSolution;

// Read row by row, the two 5s stand at indexes 27 and 31: row 3, columns 0 and 4. They share
// neither a column nor a 3 x 3 box, so the row rule alone is broken.
constexpr char kDuplicateInRow[] =
    "...........................5...5.................................................";
// No digit is repeated here; the contradiction has to be worked out. Columns 0 and 1 of the
// top-left box hold 2, 5, 3, 6, 4 and 7, so 1, 8 and 9 are left for its column 2, but the 1
// further down that column keeps a 1 out of the box.
constexpr char kNoSolution[] =
    "25.......36.......47...........................1.................................";

// An object whose handler fails in the way the test chose.
class FailingObject : public QObject {
public:
    // An unscoped enum, so that a data row can hold a kind as an int; exceptionFromAHandlerIsShown
    // casts it back.
    enum Kind { StdException, OtherException };
    explicit FailingObject(Kind kind) : kind_(kind) {}
    bool event(QEvent* event) override
    {
        // Other events take QObject's normal path, so the object throws just when the test sends
        // it a User event.
        if (event->type() != QEvent::User)
            return QObject::event(event);
        switch (kind_) {
        case StdException:
            throw std::runtime_error("handler failed");
        case OtherException:
            // An int carries no message to show, which is why the matching data row expects an
            // empty text in the box.
            throw 42;
        }
        // Neither kind gets this far, as both cases throw; the return completes the function for a
        // value outside the enum.
        return true;
    }

private:
    Kind kind_;
};

}  // namespace

// Each test function, and each data row, runs between init() and cleanup() and so has a window of
// its own: no board, selection or button state passes from one to the next. Input goes in as mouse
// and key events, and the outcome is read back from the window's Board, its widgets, or the
// message boxes that ModalSteps answers.
class MainWindowTest : public QObject {
    Q_OBJECT

private:
    // Set from init() until cleanup(). The helpers below dereference it unchecked, so they may be
    // called only from within a test.
    std::unique_ptr<MainWindow> window;

    // Gives a reference, not a snapshot. A test that compares before with after must copy Cells
    // first, as pressesAreRefusedWhileSolved does.
    const Board& shownBoard() const { return window->board(); }
    int CellAt(int column, int row) const
    {
        return shownBoard().Cells[static_cast<std::size_t>(CellIndex(column, row))];
    }
    // Puts a value in place without a press, so neither the stepping nor the selecting under test
    // takes part in the setup. The whole cell array is copied, changed at one index and handed
    // back.
    void SetCell(int column, int row, int value)
    {
        mirabon::CellArray cells = shownBoard().Cells;
        cells[static_cast<std::size_t>(CellIndex(column, row))] = value;
        SetCells(*window, cells);
    }
    // x is the column and y the row. (-1, -1) is what the tests expect when no cell is selected;
    // Up can also take the row below zero with the column kept.
    QPoint Selected() const { return {shownBoard().SelectedCell.Column, shownBoard().SelectedCell.Row}; }

    // Events sent to the QWindow travel through Qt's own dispatch, which finds the widget under
    // the mouse or the one with the focus. The handle exists only once the window has been shown,
    // which init() sees to.
    QWindow* Native() { return window->windowHandle(); }
    // The point is in the window's coordinates, the same ones in which BoardView gives its
    // rectangles.
    void Press(Qt::MouseButton button, QPoint at) { QTest::mouseClick(Native(), button, {}, at); }
    // Selecting a cell this way also steps its value: an empty cell holds 1 afterwards. Later
    // checks in the keyboard tests count on that 1.
    void ClickCell(int column, int row) { Press(Qt::LeftButton, BoardView::cellRect(column, row).center()); }

private slots:
    void init()
    {
        window = std::make_unique<MainWindow>();
        window->show();
        // Key events and QApplication::focusWidget() depend on an active window, so no test starts
        // before this. If the wait fails, QTest does not run the test function.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }

    void cleanup() { window.reset(); }

    // Each button at its place, with its caption, font, tab position and enabled state.
    void layoutOfTheButtons_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("caption");
        // Position among the buttons alone, counted from closeButton as 0.
        QTest::addColumn<int>("tabIndex");
        // clang-format off
        QTest::newRow("closeButton") << "closeButton" << QRect(465, 10, 91, 25) << "閉じる(&C)" << 0;
        QTest::newRow("clearButton") << "clearButton" << QRect(8, 10, 75, 25) << "クリア" << 1;
        QTest::newRow("solveButton") << "solveButton" << QRect(120, 10, 97, 25) << "解く" << 2;
        QTest::newRow("undoButton") << "undoButton" << QRect(15, 41, 97, 26) << "解く前に戻す" << 3;
        QTest::newRow("readFileButton") << "readFileButton" << QRect(120, 41, 155, 25)
                                        << "ファイルからの読み込み" << 4;
        QTest::newRow("writeFileButton") << "writeFileButton" << QRect(281, 10, 178, 25)
                                         << "ファイルへの書き出し" << 5;
        QTest::newRow("copyButton") << "copyButton" << QRect(281, 41, 178, 25)
                                           << "クリップボードへの書き出し" << 6;
        QTest::newRow("helpButton") << "helpButton" << QRect(465, 41, 91, 25) << "ヘルプ(&H)" << 7;
        // clang-format on
    }
    void layoutOfTheButtons()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, caption);
        QFETCH(int, tabIndex);
        auto* button = window->findChild<QPushButton*>(name);
        QVERIFY(button);
        QCOMPARE(button->geometry(), geometry);
        QCOMPARE(button->text(), caption);
        // This holds for undoButton too: it starts enabled although nothing has been solved yet.
        QVERIFY(button->isEnabled());
        QCOMPARE(button->font().pixelSize(), 15);
        // QFontInfo reports the family that font matching really chose, while QFont::family()
        // would just repeat the one asked for. Either of the two families is accepted.
        QVERIFY(QStringList({"Tahoma", "DejaVu Sans"}).contains(QFontInfo(button->font()).family()));

        // The focus chain is a ring through all widgets of the window. The walk starts at
        // closeButton and ends on coming back to it; the limit of 20 ends it in any case. Other
        // widgets are dropped afterwards, so the index left to compare counts buttons only.
        QList<QWidget*> chain;
        QWidget* next = Child(window.get(), "closeButton");
        do {
            chain.push_back(next);
            next = next->nextInFocusChain();
        } while (next != Child(window.get(), "closeButton") && chain.size() < 20);
        chain.removeIf([](QWidget* w) { return !qobject_cast<QPushButton*>(w); });
        QCOMPARE(chain.indexOf(button), tabIndex);
    }

    // The window at start: caption, client size, font, focus, close glyph, empty board.
    void windowAtStart()
    {
        QCOMPARE(window->windowTitle(), QString("Mirabon（Ver1.01）"));
        QCOMPARE(window->size(), QSize(589, 596));
        QCOMPARE(window->font().pixelSize(), 11);
        QCOMPARE(QApplication::focusWidget(), Child(window.get(), "closeButton"));
        QVERIFY(!Child(window.get(), "closeButton")->icon().isNull());
        // Direct children only, so that a button inside some nested widget would not count. The
        // number matches the rows of layoutOfTheButtons: a ninth button fails here until it gets a
        // row there.
        QCOMPARE(window->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly).size(), 8);
        // ReadingOrder writes an empty cell as '0', so 81 zeros are an empty board.
        QCOMPARE(mirabon::testing::ReadingOrder(shownBoard().Cells), std::string(81, '0'));
        QCOMPARE(Selected(), QPoint(-1, -1));
    }

    // A press steps and selects the cell under it; presses beside the board do nothing.
    void pressOnTheBoard_data()
    {
        // Stored as an int and cast back to Qt::MouseButton just before the press.
        QTest::addColumn<int>("button");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QPoint>("cell");  // the cell whose value is given and checked
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::addColumn<QPoint>("selected");
        const int left = Qt::LeftButton, right = Qt::RightButton, middle = Qt::MiddleButton;
        const QRect board = BoardView::area();  // its right and bottom edges are the last pixels in it
        const QPoint middleOf44 = BoardView::cellRect(4, 4).center();
        // clang-format off
        QTest::newRow("top-left corner hits 0,0") << left << board.topLeft() << QPoint(0, 0) << 0 << 1 << QPoint(0, 0);
        // QRect's bottomRight() is still inside the rectangle. With the next row, which takes the
        // first pixel of 1,1, this pins the border between cells to the pixel.
        QTest::newRow("last pixel of 0,0") << left << BoardView::cellRect(0, 0).bottomRight() << QPoint(0, 0) << 4 << 5 << QPoint(0, 0);
        QTest::newRow("first pixel of 1,1") << left << BoardView::cellRect(1, 1).topLeft() << QPoint(1, 1) << 0 << 1 << QPoint(1, 1);
        QTest::newRow("bottom-right corner hits 8,8") << left << board.bottomRight() << QPoint(8, 8) << 0 << 1 << QPoint(8, 8);
        // A cell runs through ten states, 0 for empty and 1 to 9. Left goes up and wraps from 9 to
        // 0; right and middle go down and wrap from 0 to 9.
        QTest::newRow("left on 9 wraps to 0") << left << middleOf44 << QPoint(4, 4) << 9 << 0 << QPoint(4, 4);
        QTest::newRow("right on 0 wraps to 9") << right << middleOf44 << QPoint(4, 4) << 0 << 9 << QPoint(4, 4);
        QTest::newRow("middle on 0 wraps to 9") << middle << middleOf44 << QPoint(4, 4) << 0 << 9 << QPoint(4, 4);
        QTest::newRow("right on 5 gives 4") << right << middleOf44 << QPoint(4, 4) << 5 << 4 << QPoint(4, 4);
        // In the four outside rows the watched cell is the one nearest to the point, here column 8
        // of row 0. Hit testing that clamped to the board instead of rejecting the point would
        // turn its 3 into another value.
        QTest::newRow("right of the board is outside") << left << QPoint(board.right() + 1, board.top() + 20) << QPoint(8, 0) << 3 << 3 << QPoint(-1, -1);
        QTest::newRow("below the board is outside") << left << QPoint(board.left() + 10, board.bottom() + 1) << QPoint(0, 8) << 3 << 3 << QPoint(-1, -1);
        QTest::newRow("left of the board is outside") << left << QPoint(board.left() - 1, board.top() + 20) << QPoint(0, 0) << 3 << 3 << QPoint(-1, -1);
        QTest::newRow("above the board is outside") << right << QPoint(board.left() + 10, board.top() - 1) << QPoint(0, 0) << 3 << 3 << QPoint(-1, -1);
        // clang-format on
    }
    void pressOnTheBoard()
    {
        QFETCH(int, button);
        QFETCH(QPoint, at);
        QFETCH(QPoint, cell);
        QFETCH(int, before);
        QFETCH(int, after);
        QFETCH(QPoint, selected);
        SetCell(cell.x(), cell.y(), before);
        // The whole board as it should look after the press: the current cells with just the
        // watched one set to its new value. Built before the press, it also catches a press that
        // changes some other cell as well.
        const mirabon::CellArray others = [&] {
            mirabon::CellArray cells = shownBoard().Cells;
            cells[static_cast<std::size_t>(CellIndex(cell.x(), cell.y()))] = after;
            return cells;
        }();
        Press(static_cast<Qt::MouseButton>(button), at);
        QCOMPARE(CellAt(cell.x(), cell.y()), after);
        QVERIFY(shownBoard().Cells == others);
        QCOMPARE(Selected(), selected);
    }

    // The second press of a double-click is one more press: 0 becomes 2.
    void doubleClickStepsTwice()
    {
        // QTest sends a full first click before the double-click press, so the cell goes from 0 to
        // 1 and then to 2. Qt delivers the second press as a double-click event, so a window that
        // handled only plain presses would stop at 1.
        QTest::mouseDClick(Native(), Qt::LeftButton, {}, BoardView::cellRect(2, 2).center());
        QCOMPARE(CellAt(2, 2), 2);
    }

    // Presses change nothing while the board shows a solution; after undo they work again.
    void pressesAreRefusedWhileSolved()
    {
        // The board is still empty, which the solver accepts; which of the many solutions it picks
        // does not matter here.
        QTest::mouseClick(Child(window.get(), "solveButton"), Qt::LeftButton);
        QCOMPARE(shownBoard().Mode, mirabon::BoardMode::Solved);
        // A copy, because shownBoard() would follow the very change this test looks for.
        const mirabon::CellArray solved = shownBoard().Cells;
        Press(Qt::LeftButton, BoardView::cellRect(0, 0).center());
        Press(Qt::RightButton, BoardView::cellRect(5, 4).center());
        QVERIFY(shownBoard().Cells == solved);
        QCOMPARE(Selected(), QPoint(-1, -1));
        QTest::mouseClick(Child(window.get(), "undoButton"), Qt::LeftButton);
        Press(Qt::LeftButton, BoardView::cellRect(0, 0).center());
        // Undo brought back the empty board, so the first accepted press steps the cell from 0 to
        // 1.
        QCOMPARE(CellAt(0, 0), 1);
    }

    // Up from row 0 leaves the board: nothing is selected and digits go nowhere.
    void upFromRowZeroSelectsNothing()
    {
        ClickCell(2, 0);
        QTest::keyClick(Native(), Qt::Key_Up);
        // The row is not held at 0: it goes to -1 with the column kept, and a further Up takes it
        // to -2. Code that indexes the board with the selection has to check the row first.
        QCOMPARE(Selected(), QPoint(2, -1));
        QTest::keyClick(Native(), Qt::Key_5);
        // The 1 comes from the click that selected the cell. The count below shows that the 5 did
        // not land in any other cell either.
        QCOMPARE(CellAt(2, 0), 1);
        QCOMPARE(std::count(shownBoard().Cells.begin(), shownBoard().Cells.end(), 5), 0);
        QTest::keyClick(Native(), Qt::Key_Up);
        QCOMPARE(Selected(), QPoint(2, -2));
        ClickCell(6, 6);
        QCOMPARE(Selected(), QPoint(6, 6));
    }

    // Up alone moves the selection without redrawing the board; the next character redraws.
    void upAloneDoesNotRedraw()
    {
        ClickCell(4, 4);
        // Lets the repaint caused by the click happen first, so that it is not counted as one
        // caused by Up.
        QTest::qWait(20);
        int paints = 0;
        // Counts the window's paint events whose region touches the board: intersects() gives a
        // bool, which adds 0 or 1. A repaint elsewhere, such as of a button, leaves the count
        // alone.
        struct Counter : QObject {
            int* count;
            explicit Counter(int* c) : count(c) {}
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::Paint)
                    *count += static_cast<QPaintEvent*>(e)->region().intersects(BoardView::area());
                // False passes the event on, so the window still paints while it is being watched.
                return false;
            }
        } counter(&paints);
        window->installEventFilter(&counter);
        QTest::keyClick(Native(), Qt::Key_Up);
        // Repaints are delivered later through the event loop; checking at once would find 0 even
        // if one had been requested.
        QTest::qWait(50);
        QCOMPARE(paints, 0);
        QCOMPARE(Selected(), QPoint(4, 3));
        // The full click has released Up already, so the digit stays in row 3 instead of moving
        // one row further.
        QTest::keyClick(Native(), Qt::Key_8);
        QTRY_VERIFY(paints > 0);
        QCOMPARE(CellAt(4, 3), 8);
        window->removeEventFilter(&counter);
    }

    // A digit typed while Up is held goes one row above the selection.
    void digitWhileHoldingUpGoesOneRowUp()
    {
        // The row goes from 5 to 4 with the press of Up and to 3 with the press of 7, and only
        // then is the digit written. Row 4 is passed over and stays empty.
        ClickCell(3, 5);
        QTest::keyPress(Native(), Qt::Key_Up);  // its press: row 4
        QTest::keyClick(Native(), Qt::Key_7);   // its press: row 3, then the digit
        QTest::keyRelease(Native(), Qt::Key_Up);
        QCOMPARE(Selected(), QPoint(3, 3));
        QCOMPARE(CellAt(3, 3), 7);
        QCOMPARE(CellAt(3, 4), 0);
        QTest::keyClick(Native(), Qt::Key_6);  // Up released: stays
        QCOMPARE(CellAt(3, 3), 6);
    }

    // A letter typed while Up is held lowers the row twice: its press and its character.
    void letterWhileHoldingUpLowersTwice()
    {
        ClickCell(0, 8);
        QTest::keyPress(Native(), Qt::Key_Up);
        QCOMPARE(Selected(), QPoint(0, 7));
        // From row 7 the key press of A leads to row 6 and its character to row 5. A digit moves
        // just once, since its character is written into the cell instead.
        QTest::keyClick(Native(), Qt::Key_A);
        QCOMPARE(Selected(), QPoint(0, 5));
        QTest::keyRelease(Native(), Qt::Key_Up);
        // With Up released the same letter moves nothing, so the steps above came from the held
        // key and not from the letter.
        QTest::keyClick(Native(), Qt::Key_A);
        QCOMPARE(Selected(), QPoint(0, 5));
    }

    // "0" empties the selected cell; digits need a selected cell.
    void digitKeys()
    {
        // Nothing is selected yet, so this digit must leave the board as it is.
        QTest::keyClick(Native(), Qt::Key_5);
        QCOMPARE(mirabon::testing::ReadingOrder(shownBoard().Cells), std::string(81, '0'));
        ClickCell(1, 1);
        QTest::keyClick(Native(), Qt::Key_9);
        QCOMPARE(CellAt(1, 1), 9);
        QTest::keyClick(Native(), Qt::Key_0);
        QCOMPARE(CellAt(1, 1), 0);
    }

    // The keys still reach the focused button: Space presses it, Enter too.
    void spaceAndEnterPressTheFocusedButton()
    {
        ClickCell(7, 7);
        Child(window.get(), "clearButton")->setFocus();
        // The click left a 1 in cell 7,7 and selected it. That both are gone shows that Space
        // reached clearButton and was not used up by the window's own key handling.
        QTest::keyClick(Native(), Qt::Key_Space);
        QCOMPARE(CellAt(7, 7), 0);
        QCOMPARE(Selected(), QPoint(-1, -1));
        Child(window.get(), "closeButton")->setFocus();
        QTest::keyClick(Native(), Qt::Key_Return);
        // The Enter pressed closeButton. Closing hides the window but the object stays until
        // cleanup(), so it can still be asked.
        QVERIFY(!window->isVisible());
    }

    // Solve: success enables undo; failures show their message and keep undo's state.
    void solve_data()
    {
        QTest::addColumn<QString>("puzzle");
        // Empty means that the solve is expected to succeed and to show no box.
        QTest::addColumn<QString>("message");
        // Expected cells after the solve. For the two failures this is the puzzle itself, as a
        // failed solve must leave the board unchanged.
        QTest::addColumn<QString>("grid");
        // clang-format off
        QTest::newRow("unique puzzle") << kWorkedPuzzle << QString() << kWorkedSolution;
        QTest::newRow("digit twice in a row") << kDuplicateInRow << "初期データが不正です" << kDuplicateInRow;
        QTest::newRow("no solution") << kNoSolution << "解がありません" << kNoSolution;
        // clang-format on
    }
    void solve()
    {
        QFETCH(QString, puzzle);
        QFETCH(QString, message);
        QFETCH(QString, grid);
        Board board = shownBoard();
        board.Cells = mirabon::testing::CellsFromReadingOrder(puzzle.toStdString());
        // A selection is set so that the last check can show that solving drops it, whether or not
        // a solution is found.
        board.SelectedCell = {1, 1};
        window->setBoard(board);
        // Undo starts out enabled. Disabled here, it tells the outcomes apart: success has to
        // enable it and a failure has to leave it disabled.
        Child(window.get(), "undoButton")->setEnabled(false);
        // The answer must be arranged before the click: the message box is modal and holds up the
        // click until it is closed.
        ModalSteps boxes;
        if (!message.isEmpty())
            boxes.AnswerBox();
        QTest::mouseClick(Child(window.get(), "solveButton"), Qt::LeftButton);
        QVERIFY(boxes.AllDone());
        if (message.isEmpty()) {
            QVERIFY(boxes.Boxes.empty());
            QCOMPARE(shownBoard().Mode, mirabon::BoardMode::Solved);
            QVERIFY(Child(window.get(), "undoButton")->isEnabled());
        } else {
            QCOMPARE(boxes.Boxes.size(), std::size_t{1});
            QCOMPARE(boxes.Boxes[0].Title, QString("Mirabon"));
            QCOMPARE(boxes.Boxes[0].Text, message);
            QCOMPARE(boxes.Boxes[0].Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
            QCOMPARE(shownBoard().Mode, mirabon::BoardMode::Unsolved);
            QVERIFY(!Child(window.get(), "undoButton")->isEnabled());
        }
        // The puzzles mark empty cells with '.', ReadingOrder with '0'. The replacement works on a
        // copy because QString::replace changes the string in place.
        QCOMPARE(QString::fromStdString(mirabon::testing::ReadingOrder(shownBoard().Cells)),
                 QString(grid).replace('.', '0'));
        // Holds for failures as well: the copy that undo goes back to is taken even if no solution
        // follows.
        QVERIFY(shownBoard().PreSolveCopy == mirabon::testing::CellsFromReadingOrder(puzzle.toStdString()));
        QCOMPARE(Selected(), QPoint(-1, -1));
    }

    // Undo before any solve empties the board and disables itself.
    void undoBeforeAnySolve()
    {
        // Leaves a 1 in the cell, so the board is not empty when undo is pressed and its emptying
        // can be seen.
        ClickCell(2, 3);
        QTest::mouseClick(Child(window.get(), "undoButton"), Qt::LeftButton);
        QCOMPARE(mirabon::testing::ReadingOrder(shownBoard().Cells), std::string(81, '0'));
        QCOMPARE(shownBoard().Mode, mirabon::BoardMode::Unsolved);
        QVERIFY(!Child(window.get(), "undoButton")->isEnabled());
        // Undo keeps the selection, while solve and clear reset it.
        QCOMPARE(Selected(), QPoint(2, 3));
    }

    // Undo pressed from the keyboard disables itself and leaves the focus on no button, so the
    // next Enter presses nothing.
    void undoFromTheKeyboardLeavesNoButtonFocused()
    {
        Child(window.get(), "undoButton")->setFocus();
        QTest::keyClick(Native(), Qt::Key_Space);
        QVERIFY(!Child(window.get(), "undoButton")->isEnabled());
        // The focus may be on nothing or on a widget that is no button; the cast gives null for
        // both. Had it moved on to readFileButton, the next in tab order, the Enter below would
        // press that.
        QVERIFY(!qobject_cast<QPushButton*>(QApplication::focusWidget()));
        QTest::keyClick(Native(), Qt::Key_Return);
        QTest::qWait(100);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QVERIFY(window->isVisible());
    }

    // The window shows the program's own icon.
    void windowHasTheProgramsIcon()
    {
        QVERIFY(!window->windowIcon().isNull());
        // An icon can be non-null and still have no image to give, for example when its file is
        // not found, so a pixmap is asked for as well.
        QVERIFY(!window->windowIcon().pixmap(32, 32).isNull());
    }

    // Message boxes: Qt's buttons in Japanese, the caption given room in full, and a line too
    // long for the box (a long path) wrapped rather than cut off.
    void messageBoxes_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        // 20 folder names of 22 characters, the leading slash and the file name make 451
        // characters without a single space, so wrapping at spaces alone cannot make the line fit.
        const QString longPath = "/" + QString("very-long-folder-name/").repeated(20) + "puzzle.txt";
        // clang-format off
        QTest::newRow("short text, long caption") << "ファイルオープン　エラー" << "ファイルを開けません";
        QTest::newRow("long path") << "警告" << "ファイル\n" + longPath + "\nを上書きしてよろしいか？";
        // clang-format on
    }
    void messageBoxes()
    {
        QFETCH(QString, caption);
        QFETCH(QString, text);
        QString yes;
        int boxWidth = 0;
        bool fits = false;
        ModalSteps steps;
        // Runs while MessageBox below is waiting. The box is measured here, while it is on screen,
        // and the results leave through the captured locals.
        steps.OnModal<QMessageBox>([&](QMessageBox* box) {
            QTest::qWait(50);
            yes = box->button(QMessageBox::Yes)->text();
            boxWidth = box->width();
            // The object name that Qt gives to the text label inside a QMessageBox.
            auto* label = box->findChild<QLabel*>("qt_msgbox_label");
            QVERIFY(label);
            // Lays the text out again at the label's real width, with height to spare. A piece
            // that cannot be broken makes the result wider than the label, and fits becomes false.
            const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, label->width(), 100000),
                                                                   Qt::TextWordWrap, label->text());
            fits = needed.width() <= label->width() &&
                   box->width() <= box->screen()->availableGeometry().width();
            // Ends the wait in MessageBox, so it must come after the measurements. The answer
            // checked below has to be the one for this button.
            box->button(QMessageBox::No)->click();
        });
        const int answer =
            mirabon::platform::MessageBox(text.toStdString(), caption.toStdString(),
                                          mirabon::platform::MB_ICONWARNING | mirabon::platform::MB_YESNO);
        QVERIFY(steps.AllDone());
        QCOMPARE(answer, mirabon::platform::IDNO);
        QVERIFY2(yes.contains("はい"), qPrintable(yes));
        QVERIFY(boxWidth >= QFontMetrics(QApplication::font()).horizontalAdvance(caption) + 100);
        QVERIFY(fits);
    }

    // Clear after a solve, then undo: the board from before that solve is back.
    void clearThenUndoBringsBackThePuzzle()
    {
        SetCells(*window, mirabon::testing::CellsFromReadingOrder(kWorkedPuzzle));
        QTest::mouseClick(Child(window.get(), "solveButton"), Qt::LeftButton);
        // This undo leaves the button disabled, so that the clear below is seen to enable it
        // again.
        QTest::mouseClick(Child(window.get(), "undoButton"), Qt::LeftButton);
        QVERIFY(!Child(window.get(), "undoButton")->isEnabled());
        QTest::mouseClick(Child(window.get(), "clearButton"), Qt::LeftButton);
        QCOMPARE(mirabon::testing::ReadingOrder(shownBoard().Cells), std::string(81, '0'));
        QCOMPARE(shownBoard().Mode, mirabon::BoardMode::Editing);
        QVERIFY(Child(window.get(), "undoButton")->isEnabled());
        // Clear emptied the cells but left the copy from the solve alone, so this second undo
        // finds the puzzle there and not an empty board. The mode goes from Editing to Unsolved.
        QTest::mouseClick(Child(window.get(), "undoButton"), Qt::LeftButton);
        QCOMPARE(QString::fromStdString(mirabon::testing::ReadingOrder(shownBoard().Cells)),
                 QString(kWorkedPuzzle).replace('.', '0'));
        QCOMPARE(shownBoard().Mode, mirabon::BoardMode::Unsolved);
    }

    // Help opens the page beside the program, else the installed one; a missing page is reported,
    // naming where it belongs.
    void helpOpensThePage_data()
    {
        QTest::addColumn<QString>("page");  // relative to the program's folder; empty: none
        // clang-format off
        QTest::newRow("beside the program") << "Mirabon.html";
        QTest::newRow("installed data folder") << "../share/mirabon/Mirabon.html";
        QTest::newRow("missing") << QString();
        // clang-format on
    }
    void helpOpensThePage()
    {
        QFETCH(QString, page);
        const QDir programDir(QCoreApplication::applicationDirPath());
        // cleanPath folds the ".." away, so the path can be compared as text with the one that is
        // opened.
        const QString path = page.isEmpty() ? QString() : QDir::cleanPath(programDir.filePath(page));
        // An empty file is enough, as the page only has to exist; its folder may have to be made
        // first.
        if (!path.isEmpty()) {
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        UrlRecorder recorder;
        // Catches file URLs within the process, so no browser starts and the URL can be checked.
        QDesktopServices::setUrlHandler("file", &recorder, "open");
        ModalSteps boxes;
        if (path.isEmpty())
            boxes.AnswerBox();
        QTest::mouseClick(Child(window.get(), "helpButton"), Qt::LeftButton);
        // The handler and the page are removed before the checks, because a failing check returns
        // at once. A page left behind would be found by the "missing" row.
        QDesktopServices::unsetUrlHandler("file");
        if (!path.isEmpty())
            QFile::remove(path);
        QVERIFY(boxes.AllDone());
        if (path.isEmpty()) {
            QVERIFY(recorder.Opened.isEmpty());
            // Two places are searched, but the message names the installed one.
            const QString installed = QDir::cleanPath(programDir.filePath("../share/mirabon/Mirabon.html"));
            QCOMPARE(boxes.Boxes.size(), std::size_t{1});
            QCOMPARE(boxes.Boxes[0].Title, QString("エラー"));
            QCOMPARE(boxes.Boxes[0].Text, "ファイル\n" + installed + "\nを開けません");
        } else {
            QVERIFY(boxes.Boxes.empty());
            QCOMPARE(recorder.Opened.size(), 1);
            QCOMPARE(QDir::cleanPath(recorder.Opened[0].toLocalFile()), path);
        }
    }

    // The last resort: an exception that still leaves a handler is shown with the title and the
    // program goes on.
    void exceptionFromAHandlerIsShown_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        // clang-format off
        QTest::newRow("standard exception") << int(FailingObject::StdException) << "handler failed";
        QTest::newRow("other exception") << int(FailingObject::OtherException) << "";
        // clang-format on
    }
    void exceptionFromAHandlerIsShown()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        FailingObject failing(static_cast<FailingObject::Kind>(kind));
        ModalSteps boxes;
        boxes.AnswerBox();
        // sendEvent delivers at once and does not take ownership, so the event can live on the
        // stack. The exception is caught and its box answered before the call returns.
        QEvent event(QEvent::User);
        QCoreApplication::sendEvent(&failing, &event);
        QVERIFY(boxes.AllDone());
        QCOMPARE(boxes.Boxes.size(), std::size_t{1});
        QCOMPARE(boxes.Boxes[0].Title, QString("Mirabon"));
        QCOMPARE(boxes.Boxes[0].Text, text);
        QCOMPARE(boxes.Boxes[0].Icon, QMessageBox::Critical);
        // An ordinary press still works after the box, which shows that the program went on.
        ClickCell(0, 0);
        QCOMPARE(CellAt(0, 0), 1);
    }
};

MIRABON_QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"

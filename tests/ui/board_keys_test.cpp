// The keys beyond the digits and Up, on the offscreen platform: moving the
// selection, emptying a cell, the command shortcuts and full-width digits.

#include <QClipboard>
#include <QInputMethodEvent>
#include <QPushButton>

#include "common/board_text.h"
#include "common/worked_puzzle.h"
#include "engine/board.h"
#include "puzzlefile/puzzle_text_file.h"
#include "ui/main_window.h"
#include "ui_test_support.h"

using mirabon::Board;
using mirabon::BoardMode;
using mirabon::testing::BoardPaints;
using mirabon::testing::Child;
using mirabon::testing::ReadingOrder;
using mirabon::testing::kWorkedPuzzle;

namespace {

// kWorkedPuzzle as 81 digits, 0 for an empty cell.
QString WorkedDigits()
{
    return QString(kWorkedPuzzle).replace('.', '0');
}

}  // namespace

class BoardKeysTest : public mirabon::testing::WindowTest {
    Q_OBJECT

private slots:
    void init() { OpenWindow(); }
    void cleanup() { CloseWindow(); }

    // Left, Right and Down move a selected cell one cell and stop at the edge, without moving
    // the focus; with no cell on the board selected they go to the focused button as before.
    void arrowsMoveTheSelection_data()
    {
        QTest::addColumn<QPoint>("from");  // (-1,-1): nothing selected
        QTest::addColumn<int>("key");
        QTest::addColumn<QPoint>("to");
        // clang-format off
        QTest::newRow("left") << QPoint(4, 4) << int(Qt::Key_Left) << QPoint(3, 4);
        QTest::newRow("right") << QPoint(4, 4) << int(Qt::Key_Right) << QPoint(5, 4);
        QTest::newRow("down") << QPoint(4, 4) << int(Qt::Key_Down) << QPoint(4, 5);
        QTest::newRow("left at the edge") << QPoint(0, 2) << int(Qt::Key_Left) << QPoint(0, 2);
        QTest::newRow("right at the edge") << QPoint(8, 2) << int(Qt::Key_Right) << QPoint(8, 2);
        QTest::newRow("down at the edge") << QPoint(2, 8) << int(Qt::Key_Down) << QPoint(2, 8);
        QTest::newRow("nothing selected") << QPoint(-1, -1) << int(Qt::Key_Down) << QPoint(-1, -1);
        // clang-format on
    }
    void arrowsMoveTheSelection()
    {
        QFETCH(QPoint, from);
        QFETCH(int, key);
        QFETCH(QPoint, to);
        Board board = shownBoard();
        board.SelectedCell = {from.x(), from.y()};
        window->setBoard(board);
        QPushButton* focused = Child(window.get(), "solveButton");
        focused->setFocus();
        QTest::qWait(20);
        BoardPaints paints;
        window->installEventFilter(&paints);
        QTest::keyClick(Native(), static_cast<Qt::Key>(key));
        QCOMPARE(Selected(), to);
        if (from.x() >= 0) {
            QCOMPARE(QApplication::focusWidget(), focused);
            QTRY_VERIFY(paints.Count > 0);
        } else {
            QVERIFY(QApplication::focusWidget() != focused);
        }
        window->removeEventFilter(&paints);
    }

    // Up keeps its own rule: no floor, no redraw (the other arrows above redraw).
    void upKeepsItsRule()
    {
        ClickCell(5, 0);
        QTest::keyClick(Native(), Qt::Key_Up);
        QCOMPARE(Selected(), QPoint(5, -1));
        QTest::keyClick(Native(), Qt::Key_Down);  // no cell on the board: nothing
        QCOMPARE(Selected(), QPoint(5, -1));
    }

    // Delete and Backspace empty the selected cell; with none selected they change nothing.
    void deleteAndBackspaceEmptyTheCell_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Delete") << int(Qt::Key_Delete);
        QTest::newRow("Backspace") << int(Qt::Key_Backspace);
    }
    void deleteAndBackspaceEmptyTheCell()
    {
        QFETCH(int, key);
        mirabon::testing::SetCells(*window, mirabon::testing::CellsFromReadingOrder(kWorkedPuzzle));
        QTest::keyClick(Native(), static_cast<Qt::Key>(key));
        QCOMPARE(QString::fromStdString(ReadingOrder(shownBoard().Cells)), WorkedDigits());
        ClickCell(1, 0);  // 3 becomes 4
        QTest::keyClick(Native(), static_cast<Qt::Key>(key));
        QCOMPARE(CellAt(1, 0), 0);
        QCOMPARE(Selected(), QPoint(1, 0));
        QCOMPARE(CellAt(0, 0), 5);
    }

    // Keypad digits and full-width digits, as key text or from an input method, type digits;
    // other full-width characters do not.
    void otherDigits()
    {
        ClickCell(2, 2);
        QTest::keyClick(Native(), Qt::Key_7, Qt::KeypadModifier);
        QCOMPARE(CellAt(2, 2), 7);
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8("８"));
        QApplication::sendEvent(Native(), &press);
        QCOMPARE(CellAt(2, 2), 8);

        QInputMethodEvent commit;
        commit.setCommitString(QString::fromUtf8("５"));
        QApplication::sendEvent(QApplication::focusWidget(), &commit);
        QCOMPARE(CellAt(2, 2), 5);
        QInputMethodEvent other;
        other.setCommitString(QString::fromUtf8("Ａ"));
        QApplication::sendEvent(QApplication::focusWidget(), &other);
        QCOMPARE(CellAt(2, 2), 5);
        QInputMethodEvent zero;
        zero.setCommitString(QString::fromUtf8("０"));
        QApplication::sendEvent(QApplication::focusWidget(), &zero);
        QCOMPARE(CellAt(2, 2), 0);
    }

    // Ctrl+Z is 解く前に戻す while that button is enabled, and nothing after it.
    void ctrlZUndoesTheSolve()
    {
        mirabon::testing::SetCells(*window, mirabon::testing::CellsFromReadingOrder(kWorkedPuzzle));
        QTest::mouseClick(Child(window.get(), "solveButton"), Qt::LeftButton);
        QCOMPARE(shownBoard().Mode, BoardMode::Solved);
        QTest::keyClick(Native(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(QString::fromStdString(ReadingOrder(shownBoard().Cells)), WorkedDigits());
        QCOMPARE(shownBoard().Mode, BoardMode::Unsolved);
        QVERIFY(!Child(window.get(), "undoButton")->isEnabled());
        ClickCell(0, 0);  // 5 becomes 6
        QTest::keyClick(Native(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(CellAt(0, 0), 6);
    }

    // Ctrl+C is クリップボードへの書き出し: the board's text on the clipboard.
    void ctrlCCopiesTheBoard()
    {
        mirabon::testing::SetCells(*window, mirabon::testing::CellsFromReadingOrder(kWorkedPuzzle));
        QApplication::clipboard()->setText("before");
        QTest::keyClick(Native(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text().toStdString(),
                 std::string(mirabon::testing::kWorkedPuzzleText));
        QCOMPARE(QApplication::focusWidget(), Child(window.get(), "closeButton"));
    }

};

MIRABON_QTEST_MAIN(BoardKeysTest)
#include "board_keys_test.moc"

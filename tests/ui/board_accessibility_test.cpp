// The board as assistive technology sees it: the interfaces Qt hands to a
// screen reader's bridge, read on the offscreen platform. (The events reach
// a reader only through a live bridge; atspi_test.py reads them over AT-SPI.)

#include <memory>

#include <QAccessible>
#include <QImage>
#include <QPushButton>

#include "common/board_text.h"
#include "common/worked_puzzle.h"
#include "engine/board.h"
#include "ui/board_view.h"
#include "ui/main_window.h"
#include "ui_test_support.h"

using mirabon::CellIndex;
using mirabon::CellPosition;
using mirabon::testing::Child;
using mirabon::testing::ModalSteps;
using mirabon::ui::BoardView;
using mirabon::ui::MainWindow;

namespace {

const QString kCoreNote = "赤で示した数字だけで、すでに解がありません。";
constexpr char kEmpty[] = ".................................................................................";
constexpr char kDuplicateInRow[] =
    "...........................5...5.................................................";
// 17 givens with one completion, the 2 at r7c7 changed into a 5: no completion.
// Its minimal set without one: r4c5, r7c7, r8c2, r9c4, r9c6.
constexpr char kSampleWithR7C7Five[] =
    "000000010400000000020000000000050407008000300001090000300400500050100000000806000";

QAccessibleInterface* ChildWithRole(QAccessibleInterface* parent, QAccessible::Role role)
{
    for (int i = 0; i < parent->childCount(); ++i)
        if (QAccessibleInterface* child = parent->child(i); child && child->role() == role)
            return child;
    return nullptr;
}

}  // namespace

class BoardAccessibilityTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<MainWindow> window;

    QAccessibleInterface* Table()
    {
        return ChildWithRole(QAccessible::queryAccessibleInterface(window.get()), QAccessible::Table);
    }
    QAccessibleInterface* Cell(int column, int row) { return Table()->tableInterface()->cellAt(row, column); }
    QAccessibleInterface* Note()
    {
        return ChildWithRole(QAccessible::queryAccessibleInterface(window.get()), QAccessible::Notification);
    }
    QRect OnScreen(const QRect& area) { return {window->mapToGlobal(area.topLeft()), area.size()}; }

    void Load(const char* puzzle)
    {
        mirabon::testing::SetCells(*window, mirabon::testing::CellsFromReadingOrder(puzzle));
    }
    // Presses 解く, answering the message box when one is expected; whether it came.
    bool Solve(bool box)
    {
        ModalSteps steps;
        if (box)
            steps.AnswerBox();
        QTest::mouseClick(Child(window.get(), "solveButton"), Qt::LeftButton);
        return steps.AllDone();
    }
    void ClickCell(int column, int row)
    {
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                          BoardView::cellRect(column, row).center());
    }
    // The cells that are selected, as the table and the cells themselves say.
    QList<QAccessibleInterface*> SelectedCells()
    {
        QList<QAccessibleInterface*> selected;
        for (int i = 0; i < 81; ++i)
            if (Table()->child(i)->state().selected)
                selected.push_back(Table()->child(i));
        if (selected != Table()->tableInterface()->selectedCells())
            return {nullptr};  // the two disagree
        return selected;
    }

private slots:
    void init()
    {
        window = std::make_unique<MainWindow>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void cleanup() { window.reset(); }

    // After the buttons: a table named 盤面 of 9 x 9 cells, child r·9 + c being
    // cell (c, r), each where it is drawn; then the line under the board.
    void boardIsANineByNineTableWhereItIsDrawn()
    {
        QAccessibleInterface* const table = Table();
        QVERIFY(table);
        QCOMPARE(table->text(QAccessible::Name), QString("盤面"));
        QCOMPARE(table->childCount(), 81);
        QCOMPARE(table->tableInterface()->rowCount(), 9);
        QCOMPARE(table->tableInterface()->columnCount(), 9);
        QCOMPARE(table->rect(), OnScreen(BoardView::area()));
        QVERIFY(table->state().focusable);
        QVERIFY(!table->state().invisible);
        for (int row = 0; row < 9; ++row)
            for (int column = 0; column < 9; ++column) {
                QAccessibleInterface* const cell = table->child(row * 9 + column);
                QVERIFY(cell);
                QCOMPARE(table->tableInterface()->cellAt(row, column), cell);
                QCOMPARE(table->indexOfChild(cell), row * 9 + column);
                QCOMPARE(cell->parent(), table);
                QCOMPARE(cell->role(), QAccessible::Cell);
                QCOMPARE(cell->tableCellInterface()->rowIndex(), row);
                QCOMPARE(cell->tableCellInterface()->columnIndex(), column);
                QCOMPARE(cell->rect(), OnScreen(BoardView::cellRect(column, row)));
                QCOMPARE(table->childAt(cell->rect().center().x(), cell->rect().center().y()), cell);
                QVERIFY(cell->state().focusable && cell->state().selectable);
            }
        const QPoint beside = window->mapToGlobal(QPoint(BoardView::kRight + 5, BoardView::kTop + 5));
        QCOMPARE(table->childAt(beside.x(), beside.y()), nullptr);
        QVERIFY(Note());
        QCOMPARE(Note()->rect(), OnScreen(BoardView::noteArea()));
    }

    // A cell's name: its row and column, its digit or 空き, 解答 when the
    // solver filled it, and why the last solve marked it.
    void cellNames_data()
    {
        QTest::addColumn<QString>("puzzle");
        QTest::addColumn<QString>("action");  // "", "solve", "solve, box" or "solve, undo"
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("name");
        const QString worked = mirabon::testing::kWorkedPuzzle;
        // clang-format off
        QTest::newRow("empty") << kEmpty << "" << 4 << 2 << "3行5列 空き";
        QTest::newRow("digit") << worked << "" << 4 << 0 << "1行5列 7";
        QTest::newRow("given after a solve") << worked << "solve" << 0 << 0 << "1行1列 5";
        QTest::newRow("solver's digit") << worked << "solve" << 2 << 0 << "1行3列 4 解答";
        QTest::newRow("solver's digit undone") << worked << "solve, undo" << 2 << 0 << "1行3列 空き";
        QTest::newRow("clashing given") << kDuplicateInRow << "solve, box" << 0 << 3
                                        << "4行1列 5 赤: 同じ列・行・ブロックの数字と重複";
        QTest::newRow("given to blame") << kSampleWithR7C7Five << "solve, box" << 6 << 6
                                        << "7行7列 5 赤: 赤の数字だけで解がない";
        QTest::newRow("given not to blame") << kSampleWithR7C7Five << "solve, box" << 7 << 0 << "1行8列 1";
        QTest::newRow("empty after no solution") << kSampleWithR7C7Five << "solve, box" << 0 << 0 << "1行1列 空き";
        // clang-format on
    }
    void cellNames()
    {
        QFETCH(QString, puzzle);
        QFETCH(QString, action);
        QFETCH(int, column);
        QFETCH(int, row);
        QFETCH(QString, name);
        Load(puzzle.toLatin1().constData());
        if (action.startsWith("solve"))
            QVERIFY(Solve(action == "solve, box"));
        if (action.endsWith("undo"))
            QTest::mouseClick(Child(window.get(), "undoButton"), Qt::LeftButton);
        QCOMPARE(Cell(column, row)->text(QAccessible::Name), name);
    }

    // The selected cell alone is selected and focused, and is the table's
    // focused child; it follows a click and the arrows, and a solve ends it.
    void selectedCellIsSelectedAndFocused()
    {
        QCOMPARE(SelectedCells(), {});
        QCOMPARE(Table()->focusChild(), nullptr);

        ClickCell(3, 4);
        QCOMPARE(SelectedCells(), {Cell(3, 4)});
        QVERIFY(Cell(3, 4)->state().focused);
        QCOMPARE(Table()->focusChild(), Cell(3, 4));
        QCOMPARE(Cell(3, 4)->text(QAccessible::Name), QString("5行4列 1"));

        QTest::keyClick(window->windowHandle(), Qt::Key_Right);
        QCOMPARE(SelectedCells(), {Cell(4, 4)});
        QVERIFY(Cell(4, 4)->state().focused);
        QVERIFY(!Cell(3, 4)->state().focused);
        QTest::keyClick(window->windowHandle(), Qt::Key_Down);
        QCOMPARE(SelectedCells(), {Cell(4, 5)});

        QVERIFY(Solve(false));
        QCOMPARE(SelectedCells(), {});
        QCOMPARE(Table()->focusChild(), nullptr);
    }

    // Focusing a cell through its action, as a reader's user may, selects it
    // without stepping it; on a solved board, as a click, it does nothing.
    void focusingACellSelectsItUnchanged()
    {
        Load(mirabon::testing::kWorkedPuzzle);
        QAccessibleActionInterface* const action = Cell(5, 6)->actionInterface();
        QVERIFY(action);
        QVERIFY(action->actionNames().contains(QAccessibleActionInterface::setFocusAction()));
        const mirabon::CellArray cells = window->board().Cells;
        action->doAction(QAccessibleActionInterface::setFocusAction());
        QCOMPARE(window->board().SelectedCell, (CellPosition{5, 6}));
        QVERIFY(window->board().Cells == cells);
        QCOMPARE(SelectedCells(), {Cell(5, 6)});

        QVERIFY(Solve(false));
        Cell(2, 2)->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
        QCOMPARE(window->board().SelectedCell, CellPosition{});
    }

    // The line under the board reads as the view shows it, and is invisible
    // while there is none.
    void noteReadsTheLineUnderTheBoard()
    {
        QCOMPARE(Note()->text(QAccessible::Name), QString());
        QVERIFY(Note()->state().invisible);

        Load(kSampleWithR7C7Five);
        QVERIFY(Solve(true));
        QCOMPARE(Note()->text(QAccessible::Name), kCoreNote);
        QVERIFY(!Note()->state().invisible);

        QTest::mouseClick(Child(window.get(), "clearButton"), Qt::LeftButton);
        QCOMPARE(Note()->text(QAccessible::Name), QString());
        QVERIFY(Note()->state().invisible);
    }
};

MIRABON_QTEST_MAIN(BoardAccessibilityTest)
#include "board_accessibility_test.moc"

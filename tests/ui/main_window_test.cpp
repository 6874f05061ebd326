// The main window on the offscreen platform: its layout, the mouse and
// keyboard editing of the board, and the clear, solve, undo and help
// commands, driven through real events.

#include <memory>
#include <stdexcept>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QPaintEvent>
#include <QPushButton>
#include <QUrl>
#include <QWindow>

#include "common/board_text.h"
#include "engine/board.h"
#include "ui/UMirabon.h"
#include "ui/board_view.h"
#include "ui/application.h"
#include "ui_test_support.h"

using mirabon::Board;
using mirabon::CellIndex;
using mirabon::CellPosition;
using mirabon::TBoard;
using mirabon::testing::ModalSteps;
using mirabon::testing::UrlRecorder;
using mirabon::ui::TFMain;

namespace {

constexpr char kUniquePuzzle[] =
    "53..7....6..195....98....6.8...6...34..8.3..17...2...6.6....28....419..5....8..79";
constexpr char kUniqueSolution[] =
    "534678912672195348198342567859761423426853791713924856961537284287419635345286179";
constexpr char kDuplicateInRow[] =
    "...........................5...5.................................................";
constexpr char kNoSolution[] =
    "25.......36.......47...........................1.................................";

int& CellAt(int column, int row)
{
    return Board.Cells[static_cast<std::size_t>(CellIndex(column, row))];
}

QPoint Selected()
{
    return {Board.SelectedCell.Column, Board.SelectedCell.Row};
}

// Records the URLs that the desktop is asked to open.
// An object whose handler fails in the way the test chose.
class FailingObject : public QObject {
public:
    enum Kind { StdException, OtherException, SilentAbort };
    explicit FailingObject(Kind kind) : kind_(kind) {}
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        switch (kind_) {
        case StdException:
            throw std::runtime_error("handler failed");
        case OtherException:
            throw 42;
        case SilentAbort:
            throw mirabon::ui::Abort();
        }
        return true;
    }

private:
    Kind kind_;
};

class RefusingCloseWidget : public QWidget {
protected:
    void closeEvent(QCloseEvent*) override { throw std::runtime_error("cannot save"); }
};

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<mirabon::ui::TForms> forms;
    TFMain* window = nullptr;

    QWindow* Native() { return window->windowHandle(); }
    void Press(Qt::MouseButton button, QPoint at) { QTest::mouseClick(Native(), button, {}, at); }
    void ClickCell(int column, int row)
    {
        Press(Qt::LeftButton, mirabon::ui::CellRect(column, row).center());
    }

private slots:
    void init()
    {
        Board = TBoard{};
        forms = std::make_unique<mirabon::ui::TForms>();
        window = mirabon::ui::FMain;
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window));
    }

    void cleanup() { forms.reset(); }

    // Each button at its place, with its caption, font, tab position and enabled state.
    void layoutOfTheButtons_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("tabIndex");
        QTest::newRow("BitBtn1") << "BitBtn1" << QRect(465, 10, 91, 25) << "閉じる(&C)" << 0;
        QTest::newRow("ButtonClear") << "ButtonClear" << QRect(8, 10, 75, 25) << "クリア" << 1;
        QTest::newRow("ButtonSolve") << "ButtonSolve" << QRect(120, 10, 97, 25) << "解く" << 2;
        QTest::newRow("ButtonUndo") << "ButtonUndo" << QRect(15, 41, 97, 26) << "解く前に戻す" << 3;
        QTest::newRow("ButtonReadFile") << "ButtonReadFile" << QRect(120, 41, 155, 25)
                                        << "ファイルからの読み込み" << 4;
        QTest::newRow("ButtonWriteFile") << "ButtonWriteFile" << QRect(281, 10, 178, 25)
                                         << "ファイルへの書き出し" << 5;
        QTest::newRow("ButtonToClipBoard") << "ButtonToClipBoard" << QRect(281, 41, 178, 25)
                                           << "クリップボードへの書き出し" << 6;
        QTest::newRow("ButtonHelp") << "ButtonHelp" << QRect(465, 41, 91, 25) << "ヘルプ(&H)" << 7;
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
        QVERIFY(button->isEnabled());
        QCOMPARE(button->font().pixelSize(), 15);
        QVERIFY(QStringList({"Tahoma", "DejaVu Sans"}).contains(QFontInfo(button->font()).family()));

        QList<QWidget*> chain;
        QWidget* next = window->BitBtn1;
        do {
            chain.push_back(next);
            next = next->nextInFocusChain();
        } while (next != window->BitBtn1 && chain.size() < 20);
        chain.removeIf([](QWidget* w) { return !qobject_cast<QPushButton*>(w); });
        QCOMPARE(chain.indexOf(button), tabIndex);
    }

    // The window at start: caption, client size, font, focus, close glyph, empty board.
    void windowAtStart()
    {
        QCOMPARE(window->windowTitle(), QString("Mirabon（Ver1.01）"));
        QCOMPARE(window->size(), QSize(589, 596));
        QCOMPARE(window->font().pixelSize(), 11);
        QCOMPARE(QApplication::focusWidget(), window->BitBtn1);
        QVERIFY(!window->BitBtn1->icon().isNull());
        QCOMPARE(window->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly).size(), 8);
        QCOMPARE(mirabon::testing::ReadingOrder(Board.Cells), std::string(81, '0'));
        QCOMPARE(Selected(), QPoint(-1, -1));
    }

    // The constructor empties the cells and keeps mode, copy and selection.
    void constructionEmptiesOnlyTheCells()
    {
        forms.reset();
        Board.Cells[5] = 7;
        Board.Mode = mirabon::Unsolved;
        Board.PreSolveCopy[3] = 4;
        Board.SelectedCell = {2, 2};
        TFMain another;
        QCOMPARE(Board.Cells[5], 0);
        QCOMPARE(Board.Mode, mirabon::Unsolved);
        QCOMPARE(Board.PreSolveCopy[3], 4);
        QCOMPARE(Selected(), QPoint(2, 2));
    }

    // A press steps and selects the cell under it; the board is [30, 480) x [100, 550).
    void pressOnTheBoard_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QPoint>("cell");   // the cell whose value is given and checked
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::addColumn<QPoint>("selected");
        const int left = Qt::LeftButton, right = Qt::RightButton, middle = Qt::MiddleButton;
        QTest::newRow("top-left corner hits 0,0") << left << QPoint(30, 100) << QPoint(0, 0) << 0 << 1 << QPoint(0, 0);
        QTest::newRow("79,149 is still 0,0") << left << QPoint(79, 149) << QPoint(0, 0) << 4 << 5 << QPoint(0, 0);
        QTest::newRow("80,150 is 1,1") << left << QPoint(80, 150) << QPoint(1, 1) << 0 << 1 << QPoint(1, 1);
        QTest::newRow("479,549 hits 8,8") << left << QPoint(479, 549) << QPoint(8, 8) << 0 << 1 << QPoint(8, 8);
        QTest::newRow("left on 9 wraps to 0") << left << QPoint(255, 325) << QPoint(4, 4) << 9 << 0 << QPoint(4, 4);
        QTest::newRow("right on 0 wraps to 9") << right << QPoint(255, 325) << QPoint(4, 4) << 0 << 9 << QPoint(4, 4);
        QTest::newRow("middle on 0 wraps to 9") << middle << QPoint(255, 325) << QPoint(4, 4) << 0 << 9 << QPoint(4, 4);
        QTest::newRow("right on 5 gives 4") << right << QPoint(255, 325) << QPoint(4, 4) << 5 << 4 << QPoint(4, 4);
        QTest::newRow("x 480 is outside") << left << QPoint(480, 120) << QPoint(8, 0) << 3 << 3 << QPoint(-1, -1);
        QTest::newRow("y 550 is outside") << left << QPoint(40, 550) << QPoint(0, 8) << 3 << 3 << QPoint(-1, -1);
        QTest::newRow("x 29 is outside") << left << QPoint(29, 120) << QPoint(0, 0) << 3 << 3 << QPoint(-1, -1);
        QTest::newRow("y 99 is outside") << right << QPoint(40, 99) << QPoint(0, 0) << 3 << 3 << QPoint(-1, -1);
    }
    void pressOnTheBoard()
    {
        QFETCH(int, button);
        QFETCH(QPoint, at);
        QFETCH(QPoint, cell);
        QFETCH(int, before);
        QFETCH(int, after);
        QFETCH(QPoint, selected);
        CellAt(cell.x(), cell.y()) = before;
        const mirabon::CellArray others = [&] {
            mirabon::CellArray cells = Board.Cells;
            cells[static_cast<std::size_t>(CellIndex(cell.x(), cell.y()))] = after;
            return cells;
        }();
        Press(static_cast<Qt::MouseButton>(button), at);
        QCOMPARE(CellAt(cell.x(), cell.y()), after);
        QVERIFY(Board.Cells == others);
        QCOMPARE(Selected(), selected);
    }

    // The second press of a double-click is one more press: 0 becomes 2.
    void doubleClickStepsTwice()
    {
        QTest::mouseDClick(Native(), Qt::LeftButton, {}, QPoint(130, 220));
        QCOMPARE(CellAt(2, 2), 2);
    }

    // Presses change nothing while the board shows a solution; after undo they work again.
    void pressesAreRefusedWhileSolved()
    {
        QTest::mouseClick(window->ButtonSolve, Qt::LeftButton);
        QCOMPARE(Board.Mode, mirabon::Solved);
        const mirabon::CellArray solved = Board.Cells;
        Press(Qt::LeftButton, QPoint(35, 105));
        Press(Qt::RightButton, QPoint(300, 300));
        QVERIFY(Board.Cells == solved);
        QCOMPARE(Selected(), QPoint(-1, -1));
        QTest::mouseClick(window->ButtonUndo, Qt::LeftButton);
        Press(Qt::LeftButton, QPoint(35, 105));
        QCOMPARE(CellAt(0, 0), 1);
    }

    // Up from row 0 leaves the board: nothing is selected and digits go nowhere.
    void upFromRowZeroSelectsNothing()
    {
        ClickCell(2, 0);
        QTest::keyClick(Native(), Qt::Key_Up);
        QCOMPARE(Selected(), QPoint(2, -1));
        QTest::keyClick(Native(), Qt::Key_5);
        QCOMPARE(CellAt(2, 0), 1);
        QCOMPARE(std::count(Board.Cells.begin(), Board.Cells.end(), 5), 0);
        QTest::keyClick(Native(), Qt::Key_Up);
        QCOMPARE(Selected(), QPoint(2, -2));
        ClickCell(6, 6);
        QCOMPARE(Selected(), QPoint(6, 6));
    }

    // Up alone moves the selection without redrawing the board; the next character redraws.
    void upAloneDoesNotRedraw()
    {
        ClickCell(4, 4);
        QTest::qWait(20);
        int paints = 0;
        struct Counter : QObject {
            int* count;
            explicit Counter(int* c) : count(c) {}
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::Paint)
                    *count += static_cast<QPaintEvent*>(e)->region().intersects(QRect(30, 100, 450, 450));
                return false;
            }
        } counter(&paints);
        window->installEventFilter(&counter);
        QTest::keyClick(Native(), Qt::Key_Up);
        QTest::qWait(50);
        QCOMPARE(paints, 0);
        QCOMPARE(Selected(), QPoint(4, 3));
        QTest::keyClick(Native(), Qt::Key_8);
        QTRY_VERIFY(paints > 0);
        QCOMPARE(CellAt(4, 3), 8);
        window->removeEventFilter(&counter);
    }

    // A digit typed while Up is held goes one row above the selection.
    void digitWhileHoldingUpGoesOneRowUp()
    {
        ClickCell(3, 5);
        QTest::keyPress(Native(), Qt::Key_Up);      // its press: row 4
        QTest::keyClick(Native(), Qt::Key_7);       // its press: row 3, then the digit
        QTest::keyRelease(Native(), Qt::Key_Up);
        QCOMPARE(Selected(), QPoint(3, 3));
        QCOMPARE(CellAt(3, 3), 7);
        QCOMPARE(CellAt(3, 4), 0);
        QTest::keyClick(Native(), Qt::Key_6);       // Up released: stays
        QCOMPARE(CellAt(3, 3), 6);
    }

    // A letter typed while Up is held lowers the row twice: its press and its character.
    void letterWhileHoldingUpLowersTwice()
    {
        ClickCell(0, 8);
        QTest::keyPress(Native(), Qt::Key_Up);
        QCOMPARE(Selected(), QPoint(0, 7));
        QTest::keyClick(Native(), Qt::Key_A);
        QCOMPARE(Selected(), QPoint(0, 5));
        QTest::keyRelease(Native(), Qt::Key_Up);
        QTest::keyClick(Native(), Qt::Key_A);
        QCOMPARE(Selected(), QPoint(0, 5));
    }

    // "0" empties the selected cell; digits need a selected cell; other arrows do nothing.
    void digitKeys()
    {
        QTest::keyClick(Native(), Qt::Key_5);
        QCOMPARE(mirabon::testing::ReadingOrder(Board.Cells), std::string(81, '0'));
        ClickCell(1, 1);
        QTest::keyClick(Native(), Qt::Key_9);
        QCOMPARE(CellAt(1, 1), 9);
        QTest::keyClick(Native(), Qt::Key_0);
        QCOMPARE(CellAt(1, 1), 0);
        for (const Qt::Key arrow : {Qt::Key_Down, Qt::Key_Left, Qt::Key_Right})
            QTest::keyClick(Native(), arrow);
        QCOMPARE(Selected(), QPoint(1, 1));
    }

    // The keys still reach the focused button: Space presses it, Enter too.
    void spaceAndEnterPressTheFocusedButton()
    {
        ClickCell(7, 7);
        window->ButtonClear->setFocus();
        QTest::keyClick(Native(), Qt::Key_Space);
        QCOMPARE(CellAt(7, 7), 0);
        QCOMPARE(Selected(), QPoint(-1, -1));
        window->BitBtn1->setFocus();
        QTest::keyClick(Native(), Qt::Key_Return);
        QVERIFY(!window->isVisible());
    }

    // Solve: success enables undo; failures show their message and keep undo's state.
    void solve_data()
    {
        QTest::addColumn<QString>("puzzle");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("grid");
        QTest::newRow("unique puzzle") << kUniquePuzzle << QString() << kUniqueSolution;
        QTest::newRow("digit twice in a row") << kDuplicateInRow << "初期データが不正です" << kDuplicateInRow;
        QTest::newRow("no solution") << kNoSolution << "解がありません" << kNoSolution;
    }
    void solve()
    {
        QFETCH(QString, puzzle);
        QFETCH(QString, message);
        QFETCH(QString, grid);
        Board.Cells = mirabon::testing::CellsFromReadingOrder(puzzle.toStdString());
        Board.SelectedCell = {1, 1};
        window->ButtonUndo->setEnabled(false);
        ModalSteps boxes;
        if (!message.isEmpty())
            boxes.AnswerBox();
        QTest::mouseClick(window->ButtonSolve, Qt::LeftButton);
        QVERIFY(boxes.AllDone());
        if (message.isEmpty()) {
            QVERIFY(boxes.Boxes.empty());
            QCOMPARE(Board.Mode, mirabon::Solved);
            QVERIFY(window->ButtonUndo->isEnabled());
        } else {
            QCOMPARE(boxes.Boxes.size(), std::size_t{1});
            QCOMPARE(boxes.Boxes[0].Title, QString("Mirabon"));
            QCOMPARE(boxes.Boxes[0].Text, message);
            QCOMPARE(boxes.Boxes[0].Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
            QCOMPARE(Board.Mode, mirabon::Unsolved);
            QVERIFY(!window->ButtonUndo->isEnabled());
        }
        QCOMPARE(QString::fromStdString(mirabon::testing::ReadingOrder(Board.Cells)),
                 QString(grid).replace('.', '0'));
        QVERIFY(Board.PreSolveCopy == mirabon::testing::CellsFromReadingOrder(puzzle.toStdString()));
        QCOMPARE(Selected(), QPoint(-1, -1));
    }

    // Undo before any solve empties the board and disables itself.
    void undoBeforeAnySolve()
    {
        ClickCell(2, 3);
        QTest::mouseClick(window->ButtonUndo, Qt::LeftButton);
        QCOMPARE(mirabon::testing::ReadingOrder(Board.Cells), std::string(81, '0'));
        QCOMPARE(Board.Mode, mirabon::Unsolved);
        QVERIFY(!window->ButtonUndo->isEnabled());
        QCOMPARE(Selected(), QPoint(2, 3));
    }

    // Clear after a solve, then undo: the board from before that solve is back.
    void clearThenUndoBringsBackThePuzzle()
    {
        Board.Cells = mirabon::testing::CellsFromReadingOrder(kUniquePuzzle);
        QTest::mouseClick(window->ButtonSolve, Qt::LeftButton);
        QTest::mouseClick(window->ButtonUndo, Qt::LeftButton);
        QVERIFY(!window->ButtonUndo->isEnabled());
        QTest::mouseClick(window->ButtonClear, Qt::LeftButton);
        QCOMPARE(mirabon::testing::ReadingOrder(Board.Cells), std::string(81, '0'));
        QCOMPARE(Board.Mode, mirabon::Editing);
        QVERIFY(window->ButtonUndo->isEnabled());
        QTest::mouseClick(window->ButtonUndo, Qt::LeftButton);
        QCOMPARE(QString::fromStdString(mirabon::testing::ReadingOrder(Board.Cells)),
                 QString(kUniquePuzzle).replace('.', '0'));
        QCOMPARE(Board.Mode, mirabon::Unsolved);
    }

    // Help opens the page beside the program, else the installed one; a missing page says nothing.
    void helpOpensThePage_data()
    {
        QTest::addColumn<QString>("page");  // relative to the program's folder; empty: none
        QTest::newRow("beside the program") << "Mirabon.html";
        QTest::newRow("installed data folder") << "../share/mirabon/Mirabon.html";
        QTest::newRow("missing") << QString();
    }
    void helpOpensThePage()
    {
        QFETCH(QString, page);
        const QDir programDir(QCoreApplication::applicationDirPath());
        const QString path = page.isEmpty() ? QString() : QDir::cleanPath(programDir.filePath(page));
        if (!path.isEmpty()) {
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        UrlRecorder recorder;
        QDesktopServices::setUrlHandler("file", &recorder, "open");
        QTest::mouseClick(window->ButtonHelp, Qt::LeftButton);
        QDesktopServices::unsetUrlHandler("file");
        if (!path.isEmpty())
            QFile::remove(path);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        if (path.isEmpty()) {
            QVERIFY(recorder.Opened.isEmpty());
        } else {
            QCOMPARE(recorder.Opened.size(), 1);
            QCOMPARE(QDir::cleanPath(recorder.Opened[0].toLocalFile()), path);
        }
    }

    // An exception leaving a handler is shown with the title and the program goes on.
    void exceptionFromAHandlerIsShown_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");  // null: no box
        QTest::newRow("standard exception") << int(FailingObject::StdException) << "handler failed";
        QTest::newRow("other exception") << int(FailingObject::OtherException) << "";
        QTest::newRow("silent abort") << int(FailingObject::SilentAbort) << QString();
    }
    void exceptionFromAHandlerIsShown()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        FailingObject failing(static_cast<FailingObject::Kind>(kind));
        ModalSteps boxes;
        if (!text.isNull())
            boxes.AnswerBox();
        QEvent event(QEvent::User);
        QCoreApplication::sendEvent(&failing, &event);
        QVERIFY(boxes.AllDone());
        if (text.isNull()) {
            QVERIFY(boxes.Boxes.empty());
        } else {
            QCOMPARE(boxes.Boxes.size(), std::size_t{1});
            QCOMPARE(boxes.Boxes[0].Title, QString("Mirabon"));
            QCOMPARE(boxes.Boxes[0].Text, text);
            QCOMPARE(boxes.Boxes[0].Icon, QMessageBox::Critical);
        }
        ClickCell(0, 0);
        QCOMPARE(CellAt(0, 0), 1);
    }

    // A close whose handler fails is shown and refused: the window stays open.
    void failedCloseKeepsTheWindowOpen()
    {
        RefusingCloseWidget widget;
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        ModalSteps boxes;
        boxes.AnswerBox();
        QVERIFY(!widget.close());
        QVERIFY(boxes.AllDone());
        QCOMPARE(boxes.Boxes.at(0).Text, QString("cannot save"));
        QVERIFY(widget.isVisible());
    }
};

MIRABON_QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"

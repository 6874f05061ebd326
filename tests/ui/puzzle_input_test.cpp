// Puzzles brought into the main window from outside, and the keys beyond the
// digits and Up, on the offscreen platform: paste, drops, the file the
// program is started with, moving the selection, emptying a cell, the
// command shortcuts and full-width digits. Also the window program's
// command line, run as a process.

#include <memory>

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QUrl>
#include <QWindow>

#include "common/board_text.h"
#include "common/temp_dir.h"
#include "common/worked_puzzle.h"
#include "engine/board.h"
#include "platform/qt/path_text.h"
#include "puzzlefile/puzzle_text_file.h"
#include "ui/board_view.h"
#include "ui/command_line.h"
#include "ui/main_window.h"
#include "ui/read_file_dialog.h"
#include "ui_test_support.h"

using mirabon::BoardMode;
using mirabon::CellIndex;
using mirabon::CellPosition;
using mirabon::Board;
using mirabon::testing::BoardPaints;
using mirabon::testing::Child;
using mirabon::testing::Items;
using mirabon::testing::ModalSteps;
using mirabon::testing::PathBox;
using mirabon::testing::ReadingOrder;
using mirabon::testing::TempDir;
using mirabon::testing::WriteBytes;
using mirabon::ui::BoardView;
using mirabon::ui::CommandLine;
using mirabon::ui::MainWindow;

namespace {

using mirabon::testing::kWorkedPuzzle;

// kWorkedPuzzle as 81 digits, 0 for an empty cell.
QString WorkedDigits()
{
    return QString(kWorkedPuzzle).replace('.', '0');
}

const QString kOtherPuzzle =
    "1...............................................................................2";

// The worked puzzle as a forum post shows it: a title, a grid with rules,
// full-width digits in one row.
const QString kForumPost = QString::fromUtf8("Puzzle of the day (easy)\n"
                                             "> 5 3 . | . 7 . | . . .\n"
                                             "> ６ . . | １ ９ ５ | . . .\n"
                                             "> . 9 8 | . . . | . 6 .\n"
                                             "> ------+-------+------\n"
                                             "> 8 . . | . 6 . | . . 3\n"
                                             "> 4 . . | 8 . 3 | . . 1\n"
                                             "> 7 . . | . 2 . | . . 6\n"
                                             "> ------+-------+------\n"
                                             "> . 6 . | . . . | 2 8 .\n"
                                             "> . . . | 4 1 9 | . . 5\n"
                                             "> . . . | . 8 . | . 7 9\n"
                                             "source: the local paper\n");

// Drop data as the desktop's drops bring it: each format's bytes as sent.
// (QMimeData's own setData would parse a URI list, replacing the bytes of a
// name that are not UTF-8.)
class RawDropData : public QMimeData {
public:
    void SetRaw(const QString& format, const QByteArray& bytes) { raw_[format] = bytes; }
    QStringList formats() const override { return raw_.keys(); }
    bool hasFormat(const QString& format) const override { return raw_.contains(format); }

protected:
    QVariant retrieveData(const QString& format, QMetaType type) const override
    {
        if (!raw_.contains(format))
            return {};
        if (type.id() == QMetaType::QString)
            return QString::fromUtf8(raw_[format]);
        return raw_[format];
    }

private:
    QMap<QString, QByteArray> raw_;
};

}  // namespace

class PuzzleInputTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<TempDir> dir;

    const Board& shownBoard() const { return window->board(); }
    int CellAt(int column, int row) const
    {
        return shownBoard().Cells[static_cast<std::size_t>(CellIndex(column, row))];
    }
    QPoint Selected() const { return {shownBoard().SelectedCell.Column, shownBoard().SelectedCell.Row}; }
    QWindow* Native() { return window->windowHandle(); }
    void ClickCell(int column, int row)
    {
        QTest::mouseClick(Native(), Qt::LeftButton, {}, BoardView::cellRect(column, row).center());
    }
    // A board in mode Solved with a selected cell and a copy, to see what a
    // new puzzle replaces and what it keeps.
    Board SolvedBoard()
    {
        Board board;
        board.Cells = mirabon::testing::CellsFromReadingOrder(mirabon::testing::kWorkedSolution);
        board.PreSolveCopy = mirabon::testing::CellsFromReadingOrder(kWorkedPuzzle);
        board.Mode = BoardMode::Solved;
        board.SelectedCell = {3, 4};
        window->setBoard(board);
        return board;
    }
    // As the desktop delivers a drop: the drag enters, then drops.
    void Drop(const QMimeData& data)
    {
        QDragEnterEvent enter(QPoint(200, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(200, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &drop);
        QVERIFY(drop.isAccepted());
    }

private slots:
    void init()
    {
        window = std::make_unique<MainWindow>();
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        dir = std::make_unique<TempDir>();
    }

    void cleanup()
    {
        window.reset();
        dir.reset();
    }

    // Ctrl+V and Shift+Insert: the puzzle found replaces the board, even a solved one (mode
    // Editing, no selection, the copy kept, one redraw); no puzzle or several: an error box,
    // the board untouched.
    void paste_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QString>("cells");  // 81 digits; empty: the board stays
        QTest::addColumn<QString>("message");
        // clang-format off
        QTest::newRow("line form, Ctrl+V") << QString(kWorkedPuzzle) << QKeySequence("Ctrl+V") << WorkedDigits() << "";
        QTest::newRow("forum grid, Shift+Insert") << kForumPost << QKeySequence("Shift+Ins") << WorkedDigits() << "";
        QTest::newRow("program's own text") << QString(mirabon::testing::kWorkedPuzzleText) << QKeySequence("Ctrl+V") << WorkedDigits() << "";
        QTest::newRow("no puzzle") << "shopping: eggs, milk" << QKeySequence("Ctrl+V") << "" << "クリップボードにパズルがありません";
        QTest::newRow("empty clipboard") << "" << QKeySequence("Shift+Ins") << "" << "クリップボードにパズルがありません";
        QTest::newRow("two puzzles") << QString(kWorkedPuzzle) + "\n" + kOtherPuzzle << QKeySequence("Ctrl+V") << "" << "クリップボードに複数のパズル（2 個）があります";
        QTest::newRow("ten rows, cut two ways") << "53..7....\n6..195...\n.98....6.\n8...6...3\n4..8.3..1\n7...2...6\n.6....28.\n...419..5\n....8..79\n5........\n" << QKeySequence("Ctrl+V") << "" << "クリップボードのパズルは読み方が一つに決まりません";
        // clang-format on
    }
    void paste()
    {
        QFETCH(QString, clipboard);
        QFETCH(QKeySequence, keys);
        QFETCH(QString, cells);
        QFETCH(QString, message);
        const Board before = SolvedBoard();
        QApplication::clipboard()->setText(clipboard);
        QTest::qWait(20);
        BoardPaints paints;
        window->installEventFilter(&paints);
        ModalSteps boxes;
        if (!message.isEmpty())
            boxes.AnswerBox();
        QTest::keySequence(Native(), keys);
        QVERIFY(boxes.AllDone());
        if (message.isEmpty()) {
            QVERIFY(boxes.Boxes.empty());
            QCOMPARE(QString::fromStdString(ReadingOrder(shownBoard().Cells)), cells);
            QCOMPARE(shownBoard().Mode, BoardMode::Editing);
            QCOMPARE(Selected(), QPoint(-1, -1));
            QVERIFY(shownBoard().PreSolveCopy == before.PreSolveCopy);
            QTRY_COMPARE(paints.Count, 1);
            QTest::qWait(50);
            QCOMPARE(paints.Count, 1);
            QCOMPARE(QApplication::focusWidget(), Child(window.get(), "closeButton"));
        } else {
            QCOMPARE(boxes.Boxes.size(), std::size_t{1});
            QCOMPARE(boxes.Boxes[0].Title, QString("エラー"));
            QCOMPARE(boxes.Boxes[0].Text, message);
            QCOMPARE(boxes.Boxes[0].Icon, QMessageBox::Critical);
            QVERIFY(shownBoard().Cells == before.Cells);
            QCOMPARE(shownBoard().Mode, BoardMode::Solved);
            QCOMPARE(Selected(), QPoint(3, 4));
        }
        window->removeEventFilter(&paints);
    }

    // A dropped file is read as by the read dialog's OK, in the text format or another form,
    // and its path goes to the top of the read history and into the dialog's text. One that
    // cannot be read, or holds no puzzle or several, gives a message and changes nothing: not
    // the board, not the history.
    void dropAFile_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("content");  // empty: no file
        QTest::addColumn<QByteArray>("uriSuffix");
        QTest::addColumn<QString>("cells");  // empty: the board stays
        QTest::addColumn<QString>("message");
        const QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20);
        // clang-format off
        QTest::newRow("text format") << QByteArray("a.txt") << QByteArray(mirabon::testing::kWorkedPuzzleText) << QByteArray() << WorkedDigits() << "";
        QTest::newRow("line form") << QByteArray("line.txt") << QByteArray(kWorkedPuzzle) + " #1 easy\n" << QByteArray() << WorkedDigits() << "";
        QTest::newRow("forum grid, name not UTF-8") << QByteArray("grid\xff.txt") << kForumPost.toUtf8() << QByteArray() << WorkedDigits() << "";
        QTest::newRow("a fragment is no part of the name") << QByteArray("frag.txt") << QByteArray(kWorkedPuzzle) << QByteArray("#top") << WorkedDigits() << "";
        QTest::newRow("missing file") << QByteArray("missing.txt") << QByteArray() << QByteArray() << QString() << "ファイルを開けません";
        QTest::newRow("prose") << QByteArray("letter.txt") << QByteArray("Dear reader,\nsee you at 10:00.\n") << QByteArray() << QString() << "ファイルにパズルがありません";
        QTest::newRow("a picture") << QByteArray("photo.png") << png << QByteArray() << QString() << "ファイルにパズルがありません";
        QTest::newRow("two puzzles") << QByteArray("two.txt") << QByteArray(kWorkedPuzzle) + "\n" + kOtherPuzzle.toUtf8() + "\n" << QByteArray() << QString() << "ファイルに複数のパズル（2 個）があります";
        // clang-format on
    }
    void dropAFile()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, uriSuffix);
        QFETCH(QString, cells);
        QFETCH(QString, message);
        const std::string path = dir->File(name.toStdString());
        const QString pathText = mirabon::platform::PathText(path);
        if (!content.isEmpty())
            WriteBytes(path, content.toStdString());
        QComboBox& history = PathBox(window->readFileDialog());
        history.addItems({"old", pathText});
        history.setCurrentText("typed");
        const Board before = SolvedBoard();

        // As a file manager sends it: the name's bytes percent-encoded, CR LF.
        RawDropData data;
        data.SetRaw("text/uri-list", "# dragged\r\nhttps://example.org/puzzle.txt\r\nfile://" +
                                         QByteArray::fromStdString(path).toPercentEncoding("/") + uriSuffix +
                                         "\r\nfile:///tmp/second.txt\r\n");
        data.SetRaw("text/plain", "not read: the file comes first");
        ModalSteps boxes;
        if (cells.isEmpty())
            boxes.AnswerBox();
        Drop(data);
        if (cells.isEmpty()) {
            QTRY_VERIFY(boxes.AllDone());
            QCOMPARE(boxes.Boxes.size(), std::size_t{1});
            QCOMPARE(boxes.Boxes[0].Title, QString(content.isEmpty() ? "ファイルオープン　エラー" : "エラー"));
            QCOMPARE(boxes.Boxes[0].Text, message);
            QVERIFY(shownBoard().Cells == before.Cells);
            QCOMPARE(shownBoard().Mode, BoardMode::Solved);
            QCOMPARE(Items(history), QStringList({"old", pathText}));
            QCOMPARE(history.currentText(), QString("typed"));
        } else {
            QTRY_COMPARE(QString::fromStdString(ReadingOrder(shownBoard().Cells)), cells);
            QVERIFY(boxes.Boxes.empty());
            QCOMPARE(shownBoard().Mode, BoardMode::Editing);
            QCOMPARE(Items(history), QStringList({pathText, "old"}));
            QCOMPARE(history.currentText(), pathText);
            QCOMPARE(mirabon::platform::PathBytes(history.currentText()), path);
        }
        QVERIFY(!window->readFileDialog()->isVisible());
    }

    // The read dialog's OK keeps the text format's rules for a file with a TAB and reads a
    // puzzle in another form from a file without one; a file with neither still reads as an
    // empty board, as before.
    void readDialogReadsOtherForms_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("cells");
        // clang-format off
        QTest::newRow("line form") << QByteArray(kWorkedPuzzle) + "\n" << WorkedDigits();
        QTest::newRow("forum grid") << kForumPost.toUtf8() << WorkedDigits();
        QTest::newRow("line form with a TAB comment: text format") << QByteArray(kWorkedPuzzle) + "\t#1 easy\n" << QString(81, '0');
        QTest::newRow("no puzzle") << QByteArray("hello\n") << QString(81, '0');
        // clang-format on
    }
    void readDialogReadsOtherForms()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, cells);
        const std::string path = dir->File("puzzle.txt");
        WriteBytes(path, content.toStdString());
        SolvedBoard();
        window->readFileDialog()->setPath(QString::fromStdString(path));
        ModalSteps steps;
        steps.OnModal<mirabon::ui::ReadFileDialog>([](mirabon::ui::ReadFileDialog* dialog) {
            QTest::mouseClick(Child(dialog, "okButton"), Qt::LeftButton);
        });
        QTest::mouseClick(Child(window.get(), "readFileButton"), Qt::LeftButton);
        QVERIFY(steps.AllDone());
        QVERIFY(steps.Boxes.empty());
        QVERIFY(!window->readFileDialog()->isVisible());
        QCOMPARE(QString::fromStdString(ReadingOrder(shownBoard().Cells)), cells);
        QCOMPARE(shownBoard().Mode, BoardMode::Editing);
        QCOMPARE(Selected(), QPoint(3, 4));  // reading keeps the selection
        QCOMPARE(Items(PathBox(window->readFileDialog())), QStringList({QString::fromStdString(path)}));
    }

    // Dropped text is taken like the clipboard's, with its own message, whatever charset the
    // plain text names.
    void dropText_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("message");
        // clang-format off
        QTest::newRow("forum grid") << "text/plain" << kForumPost.toUtf8() << "";
        QTest::newRow("UTF-8 named") << "text/plain;charset=utf-8" << kForumPost.toUtf8() << "";
        QTest::newRow("UTF-16 named") << "text/plain; charset=\"UTF-16LE\"" << QByteArray(reinterpret_cast<const char*>(kForumPost.utf16()), kForumPost.size() * 2) << "";
        QTest::newRow("no puzzle") << "text/plain" << QByteArray("hello") << "ドロップされたテキストにパズルがありません";
        QTest::newRow("two puzzles") << "text/plain" << (kOtherPuzzle + " " + kWorkedPuzzle).toUtf8() << "ドロップされたテキストに複数のパズル（2 個）があります";
        // clang-format on
    }
    void dropText()
    {
        QFETCH(QString, format);
        QFETCH(QByteArray, text);
        QFETCH(QString, message);
        const Board before = SolvedBoard();
        RawDropData data;
        data.SetRaw(format, text);
        ModalSteps boxes;
        if (!message.isEmpty())
            boxes.AnswerBox();
        Drop(data);
        if (message.isEmpty()) {
            QTRY_COMPARE(QString::fromStdString(ReadingOrder(shownBoard().Cells)), WorkedDigits());
            QCOMPARE(shownBoard().Mode, BoardMode::Editing);
            QCOMPARE(Selected(), QPoint(-1, -1));
        } else {
            QTRY_VERIFY(boxes.AllDone());
            QCOMPARE(boxes.Boxes.size(), std::size_t{1});
            QCOMPARE(boxes.Boxes[0].Text, message);
            QCOMPARE(boxes.Boxes[0].Icon, QMessageBox::Critical);
            QVERIFY(shownBoard().Cells == before.Cells);
        }
        QVERIFY(PathBox(window->readFileDialog()).count() == 0);
    }

    // A drag is welcome when it brings a local file named by an absolute URI, or text; not
    // a web link, another machine's file or a relative name, even with the text naming it.
    void dragEnterAcceptsFilesAndText_data()
    {
        QTest::addColumn<QByteArray>("uriList");
        QTest::addColumn<QByteArray>("text");  // as text/plain
        QTest::addColumn<bool>("accepted");
        // clang-format off
        QTest::newRow("local file") << QByteArray("file:///tmp/p.txt\r\n") << QByteArray() << true;
        QTest::newRow("localhost file") << QByteArray("file://localhost/tmp/p.txt") << QByteArray() << true;
        QTest::newRow("file without authority") << QByteArray("file:/tmp/p.txt") << QByteArray() << true;
        QTest::newRow("another machine's file") << QByteArray("file://server/tmp/p.txt") << QByteArray() << false;
        QTest::newRow("another machine's file with its text") << QByteArray("file://server/tmp/p.txt\r\n") << QByteArray("file://server/tmp/p.txt") << false;
        QTest::newRow("relative file URI") << QByteArray("file:p.txt") << QByteArray("p.txt") << false;
        QTest::newRow("relative file URI with slashes") << QByteArray("file:tmp/p.txt") << QByteArray() << false;
        QTest::newRow("text") << QByteArray() << QByteArray("53..7") << true;
        QTest::newRow("web link only") << QByteArray("https://example.org/p.txt") << QByteArray() << false;
        QTest::newRow("web link with its text") << QByteArray("https://example.org/p.txt") << QByteArray("https://example.org/p.txt") << false;
        QTest::newRow("image only") << QByteArray() << QByteArray() << false;
        // clang-format on
    }
    void dragEnterAcceptsFilesAndText()
    {
        QFETCH(QByteArray, uriList);
        QFETCH(QByteArray, text);
        QFETCH(bool, accepted);
        RawDropData data;
        if (!uriList.isEmpty())
            data.SetRaw("text/uri-list", uriList);
        if (!text.isEmpty())
            data.SetRaw("text/plain", text);
        if (uriList.isEmpty() && text.isEmpty())
            data.SetRaw("image/png", QByteArray("\x89PNG\r\n\x1a\n", 8));
        QDragEnterEvent enter(QPoint(200, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        enter.setAccepted(false);
        QApplication::sendEvent(window.get(), &enter);
        QCOMPARE(enter.isAccepted(), accepted);
    }

    // The file the program is started with is read as a dropped one, its path at the top of the
    // read history, after the saved settings have filled it; an unreadable one is reported.
    void startFile()
    {
        const std::string path = dir->File("line.txt");
        WriteBytes(path, std::string(kWorkedPuzzle) + "\n");
        window->readFileDialog()->addToHistory({"saved"});
        window->openPuzzleFile(QString::fromStdString(path));
        QCOMPARE(QString::fromStdString(ReadingOrder(shownBoard().Cells)), WorkedDigits());
        QCOMPARE(Items(PathBox(window->readFileDialog())),
                 QStringList({QString::fromStdString(path), "saved"}));

        ModalSteps boxes;
        boxes.AnswerBox();
        window->openPuzzleFile(QString::fromStdString(dir->File("missing.txt")));
        QVERIFY(boxes.AllDone());
        QCOMPARE(boxes.Boxes.size(), std::size_t{1});
        QCOMPARE(boxes.Boxes[0].Text, QString("ファイルを開けません"));
        QCOMPARE(QString::fromStdString(ReadingOrder(shownBoard().Cells)), WorkedDigits());

        // A file without a puzzle is refused, the board and the history kept.
        const std::string prose = dir->File("notes.txt");
        WriteBytes(prose, "Meeting at 10:00 - 11:30\n");
        boxes.AnswerBox();
        window->openPuzzleFile(QString::fromStdString(prose));
        QVERIFY(boxes.AllDone());
        QCOMPARE(boxes.Boxes.size(), std::size_t{2});
        QCOMPARE(boxes.Boxes[1].Text, QString("ファイルにパズルがありません"));
        QCOMPARE(QString::fromStdString(ReadingOrder(shownBoard().Cells)), WorkedDigits());
        QCOMPARE(Items(PathBox(window->readFileDialog())),
                 QStringList({QString::fromStdString(path), "saved"}));
    }

    // The read dialog's OK on a file of several puzzles says so and stays open; the board and
    // the history stay as they were.
    void readDialogRefusesSeveralPuzzles()
    {
        const std::string path = dir->File("collection.txt");
        WriteBytes(path, std::string(kWorkedPuzzle) + "\n" + kOtherPuzzle.toStdString() + "\n");
        const Board before = SolvedBoard();
        window->readFileDialog()->setPath(QString::fromStdString(path));
        ModalSteps steps;
        steps.OnModal<mirabon::ui::ReadFileDialog>([](mirabon::ui::ReadFileDialog* dialog) {
            QTest::mouseClick(Child(dialog, "okButton"), Qt::LeftButton);
        });
        steps.AnswerBox();
        steps.OnModal<mirabon::ui::ReadFileDialog>([](mirabon::ui::ReadFileDialog* dialog) {
            QCOMPARE(dialog->isVisible(), true);
            dialog->reject();
        });
        QTest::mouseClick(Child(window.get(), "readFileButton"), Qt::LeftButton);
        QVERIFY(steps.AllDone());
        QCOMPARE(steps.Boxes.size(), std::size_t{1});
        QCOMPARE(steps.Boxes[0].Title, QString("エラー"));
        QCOMPARE(steps.Boxes[0].Text, QString("ファイルに複数のパズル（2 個）があります"));
        QVERIFY(shownBoard().Cells == before.Cells);
        QCOMPARE(shownBoard().Mode, BoardMode::Solved);
        QCOMPARE(PathBox(window->readFileDialog()).count(), 0);
    }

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

    // The command line: --help and --version win wherever they stand; one file; the rest is
    // unusable.
    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("toolkit");  // what the application object gets after the name
        const QString here = QDir::currentPath() + "/";
        const QStringList none;
        // clang-format off
        QTest::newRow("nothing") << QStringList{} << int(CommandLine::Run) << "" << none;
        QTest::newRow("a file, made absolute") << QStringList{"p.txt"} << int(CommandLine::Run) << here + "p.txt" << none;
        QTest::newRow("an absolute name") << QStringList{"/tmp/p.txt"} << int(CommandLine::Run) << "/tmp/p.txt" << none;
        QTest::newRow("a file named like an option") << QStringList{"--", "--help"} << int(CommandLine::Run) << here + "--help" << none;
        QTest::newRow("a file named like a toolkit option") << QStringList{"--", "-reverse"} << int(CommandLine::Run) << here + "-reverse" << none;
        QTest::newRow("toolkit options around a file") << QStringList{"-style", "fusion", "p.txt", "--reverse", "-stylesheet=s.qss"} << int(CommandLine::Run) << here + "p.txt" << QStringList{"-style", "fusion", "--reverse", "-stylesheet=s.qss"};
        QTest::newRow("a toolkit option's value is no file") << QStringList{"-platform", "offscreen"} << int(CommandLine::Run) << "" << QStringList{"-platform", "offscreen"};
        QTest::newRow("--help") << QStringList{"--help"} << int(CommandLine::Help) << "" << none;
        QTest::newRow("-h after a file") << QStringList{"p.txt", "-h"} << int(CommandLine::Help) << "" << none;
        QTest::newRow("--help after a toolkit option") << QStringList{"-stylesheet", "s.qss", "--help"} << int(CommandLine::Help) << "" << none;
        QTest::newRow("--help after an unknown option") << QStringList{"--bogus", "--help"} << int(CommandLine::Help) << "" << none;
        QTest::newRow("--version") << QStringList{"--version"} << int(CommandLine::Version) << "" << none;
        QTest::newRow("unknown option") << QStringList{"--solve"} << int(CommandLine::Unusable) << "" << none;
        QTest::newRow("two files") << QStringList{"a.txt", "b.txt"} << int(CommandLine::Unusable) << "" << none;
        QTest::newRow("two files, one after --") << QStringList{"a.txt", "--", "b.txt"} << int(CommandLine::Unusable) << "" << none;
        QTest::newRow("a toolkit option without its value") << QStringList{"p.txt", "-style"} << int(CommandLine::Unusable) << "" << none;
        // clang-format on
    }
    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, action);
        QFETCH(QString, file);
        QFETCH(QStringList, toolkit);
        const CommandLine line = mirabon::ui::ParseCommandLine(QStringList{"mirabon"} + arguments);
        QCOMPARE(int(line.What), action);
        QCOMPARE(line.File, file);
        QCOMPARE(line.Error.isEmpty(), action != CommandLine::Unusable);
        if (action == CommandLine::Run)
            QCOMPARE(line.ToolkitArguments, QStringList{"mirabon"} + toolkit);
    }

    // The program judges its arguments before it opens a display: with none to open, --help and
    // --version still succeed, and bad arguments are refused with status 2, not the toolkit's abort.
    void programAnswersWithoutAWindow_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");  // a line the standard output holds
        QTest::addColumn<QString>("err");  // a line the standard error holds
        // clang-format off
        QTest::newRow("--help") << QStringList{"--help"} << 0 << "  -h, --help     この使い方を表示して終了します" << "";
        QTest::newRow("--version") << QStringList{"--version"} << 0 << "mirabon " MIRABON_VERSION << "";
        QTest::newRow("bad option") << QStringList{"--bogus"} << 2 << "" << "mirabon: 不明なオプションです: --bogus";
        QTest::newRow("two files") << QStringList{"a.txt", "b.txt"} << 2 << "" << "mirabon: ファイルは一つだけ指定できます";
        // clang-format on
    }
    void programAnswersWithoutAWindow()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        // A platform that needs the display no process has.
        environment.insert("QT_QPA_PLATFORM", "xcb");
        program.setProcessEnvironment(environment);
        program.start(MIRABON_PROGRAM, arguments);
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), status);
        const QStringList outLines = QString::fromUtf8(program.readAllStandardOutput()).split('\n');
        const QStringList errLines = QString::fromUtf8(program.readAllStandardError()).split('\n');
        if (!out.isEmpty())
            QVERIFY2(outLines.contains(out), qPrintable(outLines.join('\n')));
        if (!err.isEmpty())
            QVERIFY2(errLines.contains(err), qPrintable(errLines.join('\n')));
        if (status != 0)
            QCOMPARE(outLines, QStringList{""});
    }
};

MIRABON_QTEST_MAIN(PuzzleInputTest)
#include "puzzle_input_test.moc"

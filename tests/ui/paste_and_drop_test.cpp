// Puzzles brought into the main window from outside, on the offscreen
// platform: paste, drops and the file the program is started with.

#include <memory>

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include "common/board_text.h"
#include "common/temp_dir.h"
#include "common/worked_puzzle.h"
#include "engine/board.h"
#include "platform/qt/path_text.h"
#include "puzzlefile/puzzle_text_file.h"
#include "ui/main_window.h"
#include "ui/read_file_dialog.h"
#include "ui_test_support.h"

using mirabon::BoardMode;
using mirabon::Board;
using mirabon::testing::BoardPaints;
using mirabon::testing::Child;
using mirabon::testing::Items;
using mirabon::testing::ModalSteps;
using mirabon::testing::PathBox;
using mirabon::testing::ReadingOrder;
using mirabon::testing::TempDir;
using mirabon::testing::WriteBytes;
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

class PasteAndDropTest : public mirabon::testing::WindowTest {
    Q_OBJECT

private:
    std::unique_ptr<TempDir> dir;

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
        OpenWindow();
        dir = std::make_unique<TempDir>();
    }

    void cleanup()
    {
        CloseWindow();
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

};

MIRABON_QTEST_MAIN(PasteAndDropTest)
#include "paste_and_drop_test.moc"

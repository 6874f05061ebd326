// The read and write dialogs on the offscreen platform, opened from the main
// window's buttons; their modal boxes and choosers are answered by the test.

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <memory>

#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QListView>
#include <QPaintEvent>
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
#include "ui/write_file_dialog.h"
#include "ui_test_support.h"

using mirabon::Board;
using mirabon::testing::BoardPaints;
using mirabon::testing::Child;
using mirabon::testing::Items;
using mirabon::testing::ModalSteps;
using mirabon::testing::PathBox;
using mirabon::testing::ReadBytes;
using mirabon::testing::SetCells;
using mirabon::testing::TempDir;
using mirabon::testing::UrlRecorder;
using mirabon::testing::WriteBytes;
using mirabon::ui::MainWindow;
using mirabon::ui::ReadFileDialog;
using mirabon::ui::WriteFileDialog;

namespace {

// Drives the read and write dialogs and the clipboard command through the main window, and checks
// what reaches the board, the disk, the clipboard and the path history. Before each test init
// makes a new window and a temporary folder with one puzzle file in it. A click that opens a
// dialog returns only once that dialog has closed, so a test first queues its answers in
// ModalSteps, then clicks, then asks AllDone whether the queue was used up. What a queued step
// sees is kept in local variables and compared after the click.
void SetHistory(QComboBox& box, const QStringList& items, const QString& text)
{
    box.clear();
    box.addItems(items);
    // The text goes in last, since clearing the box and adding items both change it. In an
    // editable box this sets the text alone and leaves the current index where it was.
    box.setCurrentText(text);
}

// Reads the bytes as UTF-8, so it suits the plain names made here; names with other bytes go
// through PathText instead.
QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

// Points TMPDIR somewhere else for a while.
class ScopedTmpDir {
public:
    // The old value is read in the initializer list, before the body overwrites the variable. The
    // new one holds until the object leaves its scope.
    explicit ScopedTmpDir(const std::string& path)
        : wasSet_(qEnvironmentVariableIsSet("TMPDIR")), old_(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", QByteArray::fromStdString(path));
    }
    // Puts the variable back as it was, removing it if it was not set before; an empty TMPDIR
    // would not be the same as none.
    ~ScopedTmpDir()
    {
        if (wasSet_)
            qputenv("TMPDIR", old_);
        else
            qunsetenv("TMPDIR");
    }
    // A copy would restore the variable a second time, perhaps after someone else had set it.
    ScopedTmpDir(const ScopedTmpDir&) = delete;
    ScopedTmpDir& operator=(const ScopedTmpDir&) = delete;

private:
    // Kept beside the old value because qgetenv returns an empty array both for an unset variable
    // and for an empty one.
    bool wasSet_;
    QByteArray old_;
};

}  // namespace

// Qt Test calls init and cleanup around each row of each test, so rows share no window, history or
// puzzle file. The clipboard does outlive a row, which is why the tests that use it first clear it
// or put a known text there.
class DialogsTest : public QObject {
    Q_OBJECT

private:
    // Its two dialogs exist from the start and keep their text and history while closed, so a test
    // can fill them before the click that opens them.
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<TempDir> dir;
    // Path of the worked puzzle inside dir, written anew by init.
    std::string puzzleFile;

private slots:
    void init()
    {
        window = std::make_unique<MainWindow>();
        window->show();
        // Clicks, keys and focus need an active window. If this fails, Qt Test skips the test
        // function for that row.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        dir = std::make_unique<TempDir>();
        puzzleFile = dir->File("puzzle.txt");
        // The file is written with the same conversion that the write tests expect on disk, so
        // reading it must give the worked puzzle back.
        WriteBytes(puzzleFile, mirabon::CellsToText(
                                   mirabon::testing::CellsFromReadingOrder(mirabon::testing::kWorkedPuzzle)));
    }

    void cleanup()
    {
        // The window goes before the folder that its dialogs name paths in, the reverse of the
        // order in init.
        window.reset();
        dir.reset();
    }

    // Both dialogs: caption, client size, and every control's place, caption, font and tab order.
    void layoutOfTheDialogs_data()
    {
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("name");
        // A widget's geometry counts from its parent's corner, so a control inside the group is
        // placed relative to the group and not to the dialog.
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("face");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<int>("tabIndex");  // among the focusable controls; -1 for the group
        // clang-format off
        QTest::newRow("read okButton") << true << "okButton" << QRect(98, 110, 75, 25) << "OK" << "IPAPMincho" << 13 << 0;
        QTest::newRow("read cancelButton") << true << "cancelButton" << QRect(185, 110, 92, 25) << "キャンセル" << "IPAPMincho" << 13 << 1;
        QTest::newRow("read fileGroup") << true << "fileGroup" << QRect(15, 8, 616, 78) << "入力ファイル" << "IPAMincho" << 12 << -1;
        QTest::newRow("read viewButton") << true << "viewButton" << QRect(172, 48, 146, 21) << "入力ファイルを見る" << "IPAMincho" << 12 << 2;
        QTest::newRow("read browseButton") << true << "browseButton" << QRect(13, 47, 42, 21) << "参照" << "IPAMincho" << 12 << 3;
        // The caption stays empty because the test compares captions for buttons and group boxes;
        // a combo box matches neither cast.
        QTest::newRow("read pathBox") << true << "pathBox" << QRect(13, 21, 592, 20) << "" << "IPAMincho" << 12 << 4;
        QTest::newRow("write fileGroup") << false << "fileGroup" << QRect(23, 22, 616, 78) << "出力ファイル" << "IPAMincho" << 12 << -1;
        QTest::newRow("write browseButton") << false << "browseButton" << QRect(13, 48, 42, 21) << "参照" << "IPAMincho" << 12 << 0;
        QTest::newRow("write pathBox") << false << "pathBox" << QRect(13, 20, 592, 20) << "" << "IPAMincho" << 12 << 1;
        QTest::newRow("write copyFileButton") << false << "copyFileButton" << QRect(335, 47, 242, 21)
                                                        << "出力ファイルの中身をクリップボードにコピー" << "IPAPMincho" << 12 << 2;
        QTest::newRow("write viewButton") << false << "viewButton" << QRect(172, 47, 146, 21) << "出力ファイルを見る" << "IPAMincho" << 12 << 3;
        QTest::newRow("write okButton") << false << "okButton" << QRect(109, 123, 75, 25) << "OK" << "IPAPMincho" << 13 << 4;
        QTest::newRow("write cancelButton") << false << "cancelButton" << QRect(202, 123, 92, 25) << "キャンセル" << "IPAPMincho" << 13 << 5;
        // clang-format on
    }
    void layoutOfTheDialogs()
    {
        QFETCH(bool, read);
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, caption);
        QFETCH(QString, face);
        QFETCH(int, pixels);
        QFETCH(int, tabIndex);
        // The cast gives both branches one common type, which the conditional operator needs for
        // two unrelated dialog classes.
        QDialog* dialog = read ? static_cast<QDialog*>(window->readFileDialog()) : window->writeFileDialog();
        QCOMPARE(dialog->windowTitle(),
                 read ? QString("ファイルからの読み込み") : QString("ファイルへの書き出し"));
        QCOMPARE(dialog->size(), read ? QSize(663, 159) : QSize(663, 163));
        // The dialogs are laid out before they are first opened, so they can be measured while
        // hidden.
        QVERIFY(!dialog->isVisible());
        auto* control = dialog->findChild<QWidget*>(name);
        QVERIFY(control);
        QCOMPARE(control->geometry(), geometry);
        if (auto* button = qobject_cast<QPushButton*>(control))
            QCOMPARE(button->text(), caption);
        if (auto* group = qobject_cast<QGroupBox*>(control))
            QCOMPARE(group->title(), caption);
        QCOMPARE(control->font().pixelSize(), pixels);
        // QFontInfo names the family really in use after font matching. The font itself would go
        // on naming the one asked for, even where it is not installed.
        QCOMPARE(QFontInfo(control->font()).family(), face);

        QList<QWidget*> chain;
        // The focus chain is a ring through the dialog's widgets, so the walk ends on coming back
        // to the dialog itself.
        for (QWidget* w = dialog->nextInFocusChain(); w != dialog && chain.size() < 40;
             w = w->nextInFocusChain()) {
            // The chain also holds widgets such as the group, which would shift the positions.
            // With buttons and combo boxes alone, the read dialog counts OK 0, Cancel 1, view 2,
            // browse 3 and the path box 4.
            if ((qobject_cast<QPushButton*>(w) || qobject_cast<QComboBox*>(w)) && !chain.contains(w))
                chain.push_back(w);
        }
        if (tabIndex >= 0)
            QCOMPARE(chain.indexOf(control), tabIndex);
    }

    // OK reads the file, moves its path to the top of the history and closes; the board is redrawn.
    void readOkLoadsTheFile()
    {
        const QString path = Q(puzzleFile);
        // The path stands in the history twice, at 1 and 3. From b, path, c, path the read must
        // leave path, b, c.
        SetHistory(PathBox(window->readFileDialog()), {"b", path, "c", path}, path);
        // Makes the current item one of those that OK will remove, so the text in the box has to
        // outlive its own item.
        PathBox(window->readFileDialog()).setCurrentIndex(1);
        BoardPaints paints;
        window->installEventFilter(&paints);
        ModalSteps steps;
        steps.OnModal<ReadFileDialog>(
            [](ReadFileDialog* dialog) { QTest::mouseClick(Child(dialog, "okButton"), Qt::LeftButton); });
        QTest::mouseClick(Child(window.get(), "readFileButton"), Qt::LeftButton);
        QVERIFY(steps.AllDone());
        QVERIFY(!window->readFileDialog()->isVisible());
        // The worked puzzle writes empty cells as dots and ReadingOrder writes them as zeros, so
        // the dots are replaced before comparing.
        QCOMPARE(QString::fromStdString(mirabon::testing::ReadingOrder(window->board().Cells)),
                 QString(mirabon::testing::kWorkedPuzzle).replace('.', '0'));
        QCOMPARE(Items(PathBox(window->readFileDialog())), QStringList({path, "b", "c"}));
        QCOMPARE(PathBox(window->readFileDialog()).currentText(), path);
        // A repaint is delivered by the event loop, so the check polls for it instead of looking
        // once.
        QTRY_VERIFY(paints.Count > 0);
        window->removeEventFilter(&paints);
    }

    // A file that cannot be opened: a warning; the dialog, its text, its history and the board stay.
    void readFailureKeepsEverything()
    {
        // This name is only formed, never created, so opening it must fail.
        const QString missing = Q(dir->File("missing.txt"));
        SetHistory(PathBox(window->readFileDialog()), {"a", "b"}, missing);
        mirabon::CellArray cells{};
        // One filled cell makes the board differ from an empty one: clearing it on the failed read
        // would show as much as loading something.
        cells[4] = 3;
        SetCells(*window, cells);
        const Board before = window->board();
        ModalSteps steps;
        bool stillOpen = false;
        QStringList historyAfter;
        // Three steps in order: press OK, answer the warning, then look at the dialog once the
        // warning is gone. The last step must close the dialog, or the click on the main window
        // would not return.
        steps.OnModal<ReadFileDialog>([](ReadFileDialog* dialog) { Child(dialog, "okButton")->click(); });
        steps.AnswerBox();
        steps.OnModal<ReadFileDialog>([&](ReadFileDialog* dialog) {
            stillOpen = dialog->isVisible();
            historyAfter = Items(PathBox(dialog));
            Child(dialog, "cancelButton")->click();
        });
        QTest::mouseClick(Child(window.get(), "readFileButton"), Qt::LeftButton);
        QVERIFY(steps.AllDone());
        QCOMPARE(steps.Boxes.size(), std::size_t{1});
        QCOMPARE(steps.Boxes[0].Title, QString("ファイルオープン　エラー"));
        QCOMPARE(steps.Boxes[0].Text, QString("ファイルを開けません"));
        QCOMPARE(steps.Boxes[0].Icon, QMessageBox::Warning);
        QVERIFY(stillOpen);
        // The failed path must not enter the history, although it stays in the box as text.
        QCOMPARE(historyAfter, QStringList({"a", "b"}));
        QCOMPARE(PathBox(window->readFileDialog()).currentText(), missing);
        QVERIFY(window->board().Cells == before.Cells);
        QCOMPARE(window->board().Mode, before.Mode);
    }

    // Cancel (the button or Esc) reads nothing and the board is still redrawn.
    void cancelStillRedraws_data()
    {
        QTest::addColumn<bool>("escape");
        // clang-format off
        QTest::newRow("cancel button") << false;
        QTest::newRow("Esc") << true;
        // clang-format on
    }
    void cancelStillRedraws()
    {
        QFETCH(bool, escape);
        // The box names a readable puzzle, so a Cancel that read the file after all would show on
        // the board.
        PathBox(window->readFileDialog()).setCurrentText(Q(puzzleFile));
        BoardPaints paints;
        ModalSteps steps;
        steps.OnModal<ReadFileDialog>([&](ReadFileDialog* dialog) {
            // Lets the paints caused by opening the dialog pass first. The filter goes in after
            // them, so what it counts comes from closing the dialog.
            QTest::qWait(50);
            window->installEventFilter(&paints);
            // Sent to the window and not to one widget, so Qt passes the key to whatever holds the
            // focus, as with a real key press.
            if (escape)
                QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
            else
                Child(dialog, "cancelButton")->click();
        });
        QTest::mouseClick(Child(window.get(), "readFileButton"), Qt::LeftButton);
        QVERIFY(steps.AllDone());
        QVERIFY(!window->readFileDialog()->isVisible());
        QCOMPARE(mirabon::testing::ReadingOrder(window->board().Cells), std::string(81, '0'));
        QTRY_VERIFY(paints.Count > 0);
        window->removeEventFilter(&paints);
        // The history started empty, so this also shows that Cancel does not record the path.
        QVERIFY(PathBox(window->readFileDialog()).count() == 0);
    }

    // The history after a successful OK: every equal entry goes, the path stands on top once.
    void historyMoves_data()
    {
        QTest::addColumn<QStringList>("before");  // "@" is the path read
        QTest::addColumn<QStringList>("after");
        // clang-format off
        QTest::newRow("new path goes on top") << QStringList{"x", "y"} << QStringList{"@", "x", "y"};
        // From @, x, @, y, @ the three equal entries shrink to one on top, and x and y keep their
        // order.
        QTest::newRow("all duplicates go") << QStringList{"@", "x", "@", "y", "@"} << QStringList{"@", "x", "y"};
        // "@upper" stands for PUZZLE.txt in the same folder, which differs from the path read in
        // letter case alone and must stay as its own entry.
        QTest::newRow("letter case keeps entries apart") << QStringList{"x", "@upper"} << QStringList{"@", "x", "@upper"};
        QTest::newRow("empty history") << QStringList{} << QStringList{"@"};
        // clang-format on
    }
    void historyMoves()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        const QString path = Q(puzzleFile);
        const QString upper = Q(dir->File("PUZZLE.txt"));
        // The rows are made before init has created the folder, so they hold placeholders, which
        // are replaced here by the real paths.
        auto expand = [&](QStringList list) {
            for (QString& item : list)
                item = item == "@" ? path : item == "@upper" ? upper : item;
            return list;
        };
        SetHistory(PathBox(window->readFileDialog()), expand(before), path);
        ModalSteps steps;
        steps.OnModal<ReadFileDialog>([](ReadFileDialog* dialog) { Child(dialog, "okButton")->click(); });
        QTest::mouseClick(Child(window.get(), "readFileButton"), Qt::LeftButton);
        QVERIFY(steps.AllDone());
        QCOMPARE(Items(PathBox(window->readFileDialog())), expand(after));
        QCOMPARE(PathBox(window->readFileDialog()).currentText(), path);
        // The path read is the current item: Down from it goes to the next entry.
        QCOMPARE(PathBox(window->readFileDialog()).currentIndex(), 0);
    }

    // OK on a new file writes its 171 bytes without a question and closes the dialog.
    void writeToANewFile()
    {
        SetCells(*window, mirabon::testing::CellsFromReadingOrder(mirabon::testing::kWorkedPuzzle));
        const std::string target = dir->File("new.txt");
        // The target does not exist yet, so the write has no reason to ask, and one step for the
        // dialog is enough.
        SetHistory(PathBox(window->writeFileDialog()), {"x"}, Q(target));
        ModalSteps steps;
        steps.OnModal<WriteFileDialog>([](WriteFileDialog* dialog) { Child(dialog, "okButton")->click(); });
        QTest::mouseClick(Child(window.get(), "writeFileButton"), Qt::LeftButton);
        QVERIFY(steps.AllDone());
        QVERIFY(steps.Boxes.empty());
        QVERIFY(!window->writeFileDialog()->isVisible());
        QCOMPARE(ReadBytes(target).size(), std::size_t{171});
        // Compared byte for byte, so line ends count as well as digits.
        QCOMPARE(ReadBytes(target), mirabon::CellsToText(window->board().Cells));
        QCOMPARE(Items(PathBox(window->writeFileDialog())), QStringList({Q(target), "x"}));
    }

    // Names reach the disk as the user's bytes, whatever they hold: written
    // through one dialog, they read back through the other.
    void awkwardNamesWriteAndReadBack_data()
    {
        QTest::addColumn<QByteArray>("name");
        // clang-format off
        QTest::newRow("spaces and quotes") << QByteArray("my 'first' \"puzzle\".txt");
        // None of these names holds a slash, so each is one file name inside the temporary folder.
        QTest::newRow("shell syntax") << QByteArray("$(touch x)`touch y`;rm -rf z.txt");
        QTest::newRow("leading dash") << QByteArray("-n --help.txt");
        // The bytes ff and fe occur in no valid UTF-8, so a plain conversion to QString and back
        // would lose them.
        QTest::newRow("not UTF-8") << QByteArray("bad\xff\xfe.txt");
        // 255 bytes is the longest file name that common Linux file systems accept.
        QTest::newRow("longest name") << QByteArray(255, 'n');
        // clang-format on
    }
    void awkwardNamesWriteAndReadBack()
    {
        QFETCH(QByteArray, name);
        const std::string target = dir->File(name.toStdString());
        // PathText turns the bytes into text that the box can hold, and PathBytes must turn it
        // back without loss.
        const QString text = mirabon::platform::PathText(target);
        SetCells(*window, mirabon::testing::CellsFromReadingOrder(mirabon::testing::kWorkedPuzzle));
        PathBox(window->writeFileDialog()).setCurrentText(text);
        ModalSteps write;
        write.OnModal<WriteFileDialog>([](WriteFileDialog* dialog) { Child(dialog, "okButton")->click(); });
        QTest::mouseClick(Child(window.get(), "writeFileButton"), Qt::LeftButton);
        QVERIFY(write.AllDone());
        QCOMPARE(ReadBytes(target), mirabon::CellsToText(window->board().Cells));

        // Empties the board, so the comparison below can succeed only if the read really filled
        // it.
        window->setBoard(Board{});
        PathBox(window->readFileDialog()).setCurrentText(text);
        ModalSteps read;
        read.OnModal<ReadFileDialog>(
            [](ReadFileDialog* dialog) { QTest::mouseClick(Child(dialog, "okButton"), Qt::LeftButton); });
        QTest::mouseClick(Child(window.get(), "readFileButton"), Qt::LeftButton);
        QVERIFY(read.AllDone());
        QVERIFY(read.Boxes.empty());
        QCOMPARE(QString::fromStdString(mirabon::testing::ReadingOrder(window->board().Cells)),
                 QString(mirabon::testing::kWorkedPuzzle).replace('.', '0'));
        // The history entry, turned back into bytes, must still be the very name that was written.
        QCOMPARE(mirabon::platform::PathBytes(PathBox(window->readFileDialog()).itemText(0)), target);
    }

    // An existing file is overwritten only after Yes; the history is updated before the question.
    void writeOverAnExistingFile_data()
    {
        QTest::addColumn<bool>("yes");
        // clang-format off
        QTest::newRow("Yes overwrites") << true;
        QTest::newRow("No keeps the file") << false;
        // clang-format on
    }
    void writeOverAnExistingFile()
    {
        QFETCH(bool, yes);
        const std::string target = dir->File("old.txt");
        WriteBytes(target, "old content");
        SetCells(*window, mirabon::testing::CellsFromReadingOrder(mirabon::testing::kWorkedPuzzle));
        // The target starts second, so finding it first while the question is open shows that the
        // history moved before any answer.
        SetHistory(PathBox(window->writeFileDialog()), {"x", Q(target)}, Q(target));
        ModalSteps steps;
        QStringList historyAtQuestion;
        bool openAfter = false;
        steps.OnModal<WriteFileDialog>([](WriteFileDialog* dialog) { Child(dialog, "okButton")->click(); });
        // This step only looks: it takes the history while the question is on screen and leaves
        // the box open for the next step to answer.
        steps.Then([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
                   [&](QWidget*) { historyAtQuestion = Items(PathBox(window->writeFileDialog())); });
        steps.AnswerBox(yes ? QMessageBox::Yes : QMessageBox::No);
        // After No the dialog stays open and has to be closed here. After Yes it closes by itself,
        // and an extra step would stay in the queue and fail AllDone.
        if (!yes) {
            steps.OnModal<WriteFileDialog>([&](WriteFileDialog* dialog) {
                openAfter = dialog->isVisible();
                dialog->reject();
            });
        }
        QTest::mouseClick(Child(window.get(), "writeFileButton"), Qt::LeftButton);
        QVERIFY(steps.AllDone());
        QCOMPARE(historyAtQuestion, QStringList({Q(target), "x"}));
        QCOMPARE(steps.Boxes.size(), std::size_t{1});
        QCOMPARE(steps.Boxes[0].Title, QString("警告"));
        QCOMPARE(steps.Boxes[0].Text, "ファイル\n" + Q(target) + "\nを上書きしてよろしいか？");
        QCOMPARE(steps.Boxes[0].Icon, QMessageBox::Warning);
        QCOMPARE(steps.Boxes[0].Buttons, QMessageBox::Yes | QMessageBox::No);
        // The old content is shorter than the board's text and unlike it, so a partly written file
        // would match neither case.
        QCOMPARE(ReadBytes(target),
                 yes ? mirabon::CellsToText(window->board().Cells) : std::string("old content"));
        QCOMPARE(openAfter, !yes);
        QVERIFY(!window->writeFileDialog()->isVisible());
    }

    // A path naming a directory asks nothing, reports the open failure and closes the dialog.
    void writeToADirectory()
    {
        // The temporary folder itself is the target: the path exists, yet the overwrite question
        // must not come.
        const QString target = Q(dir->Path().string());
        PathBox(window->writeFileDialog()).setCurrentText(target);
        ModalSteps steps;
        steps.OnModal<WriteFileDialog>([](WriteFileDialog* dialog) { Child(dialog, "okButton")->click(); });
        // One answer is queued, for the failure report.
        steps.AnswerBox();
        QTest::mouseClick(Child(window.get(), "writeFileButton"), Qt::LeftButton);
        QVERIFY(steps.AllDone());
        QCOMPARE(steps.Boxes.size(), std::size_t{1});
        QCOMPARE(steps.Boxes[0].Text, QString("ファイルに出力できません"));
        QCOMPARE(steps.Boxes[0].Title, QString("ファイルオープン　エラー"));
        // Unlike the read dialog, which stays open when a file cannot be opened.
        QVERIFY(!window->writeFileDialog()->isVisible());
        // The path is recorded although the write failed, since the history is updated before
        // writing.
        QCOMPARE(Items(PathBox(window->writeFileDialog())), QStringList({target}));
    }

    // An empty path gives an error, the focus goes to the path box, the history is untouched.
    void writeWithAnEmptyPath()
    {
        SetHistory(PathBox(window->writeFileDialog()), {"x"}, "");
        ModalSteps steps;
        bool focusOnPath = false;
        bool stillOpen = false;
        steps.OnModal<WriteFileDialog>([](WriteFileDialog* dialog) {
            // Puts the focus elsewhere first, so finding it on the path box later is the dialog's
            // own doing. Calling click() does not move the focus to the OK button.
            Child(dialog, "browseButton")->setFocus();
            Child(dialog, "okButton")->click();
        });
        steps.AnswerBox();
        steps.OnModal<WriteFileDialog>([&](WriteFileDialog* dialog) {
            QWidget* focus = dialog->focusWidget();
            // An editable combo box has its focus in the line edit inside it, so a child of the
            // box counts too.
            focusOnPath = focus == &PathBox(dialog) || PathBox(dialog).isAncestorOf(focus);
            stillOpen = dialog->isVisible();
            dialog->reject();
        });
        QTest::mouseClick(Child(window.get(), "writeFileButton"), Qt::LeftButton);
        QVERIFY(steps.AllDone());
        QCOMPARE(steps.Boxes.size(), std::size_t{1});
        QCOMPARE(steps.Boxes[0].Title, QString("エラー"));
        QCOMPARE(steps.Boxes[0].Text, QString("出力ファイルを指定してください"));
        QCOMPARE(steps.Boxes[0].Icon, QMessageBox::Critical);
        QVERIFY(focusOnPath);
        QVERIFY(stillOpen);
        QCOMPARE(Items(PathBox(window->writeFileDialog())), QStringList({"x"}));
    }

    // Browse starts in the text's directory and puts the chosen path into the text;
    // cancel changes nothing; filters match without regard to letter case ("*.TXT" shows
    // a.txt, "*.txt" shows b.TXT). The history stays.
    void browseChoosesIntoTheText_data()
    {
        QTest::addColumn<bool>("read");
        QTest::addColumn<bool>("choose");
        // The folder also gets c.dat, which the text filter must hide; puzzle.txt comes from init.
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("filters");  // as the chooser shows them
        const QStringList readFilters{"テキストファイル"};
        const QStringList writeFilters{"テキストファイル(*.TXT)", "すべてのファイル(*.*)"};
        // clang-format off
        QTest::newRow("read, chosen") << true << true << QStringList{"a.txt", "b.TXT", "puzzle.txt"} << readFilters;
        QTest::newRow("read, cancelled") << true << false << QStringList{"a.txt", "b.TXT", "puzzle.txt"} << readFilters;
        QTest::newRow("write, chosen") << false << true << QStringList{"a.txt", "b.TXT", "puzzle.txt"} << writeFilters;
        QTest::newRow("write, cancelled") << false << false << QStringList{"a.txt", "b.TXT", "puzzle.txt"} << writeFilters;
        // clang-format on
    }
    void browseChoosesIntoTheText()
    {
        QFETCH(bool, read);
        QFETCH(bool, choose);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, filters);
        for (const char* name : {"a.txt", "b.TXT", "c.dat"})
            WriteBytes(dir->File(name), "");
        QComboBox& box = read ? PathBox(window->readFileDialog()) : PathBox(window->writeFileDialog());
        QPushButton* browse = read ? Child(window->readFileDialog(), "browseButton")
                                   : Child(window->writeFileDialog(), "browseButton");
        // No such file is made. Only its folder matters for where the chooser starts, and the name
        // must survive a cancelled choice.
        const QString typed = Q(dir->File("typed-name.txt"));
        SetHistory(box, {"x"}, typed);
        const QString chosen = Q(dir->File("a.txt"));
        QString startDir;
        QStringList shown;
        QStringList shownFilters;
        ModalSteps steps;
        // Matches the dialog as the window that holds the browse button, so one step serves both
        // dialog classes.
        steps.Then([browse](QWidget* w) { return w == browse->window(); },
                   [browse](QWidget*) { browse->click(); });
        // Runs while the browse click of the step before is still waiting for the chooser to
        // close.
        steps.OnModal<QFileDialog>([&](QFileDialog* chooser) {
            startDir = chooser->directory().absolutePath();
            // The object names looked up here and below belong to the widgets inside Qt's own file
            // dialog; a native chooser would not have them.
            if (auto* types = chooser->findChild<QComboBox*>("fileTypeCombo"))
                shownFilters = Items(*types);
            auto* list = chooser->findChild<QListView*>("listView");
            if (list) {
                // The chooser's model reads the folder in the background, so the rows are awaited
                // for up to three seconds.
                const bool loaded = QTest::qWaitFor(
                    [&] { return list->model()->rowCount(list->rootIndex()) >= listed.size(); }, 3000);
                // Once enough rows are there, a short extra wait gives entries that should have
                // been filtered out time to appear as well.
                QTest::qWait(loaded ? 100 : 0);
                for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row)
                    shown.push_back(list->model()->index(row, 0, list->rootIndex()).data().toString());
            }
            if (choose) {
                auto* name = chooser->findChild<QLineEdit*>("fileNameEdit");
                // On failure this returns from the lambda, not from the test function.
                QVERIFY(name);
                name->setText(chosen);
                // QFileDialog makes accept protected, while in QDialog it is public, hence the
                // cast.
                static_cast<QDialog*>(chooser)->accept();
            } else {
                chooser->reject();
            }
        });
        // The dialog is still open after the chooser, with its new text, and is closed without OK
        // so that the history cannot change.
        steps.Then([browse](QWidget* w) { return w == browse->window(); },
                   [](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
        QTest::mouseClick(read ? Child(window.get(), "readFileButton")
                               : Child(window.get(), "writeFileButton"),
                          Qt::LeftButton);
        QVERIFY(steps.AllDone());
        QCOMPARE(startDir, Q(dir->Path().string()));
        QCOMPARE(shownFilters, filters);
        shown.sort();
        QCOMPARE(shown, listed);
        QCOMPARE(box.currentText(), choose ? chosen : typed);
        QCOMPARE(Items(box), QStringList({"x"}));
    }

    // The clipboard command puts the board's 171 bytes on the clipboard through a
    // temporary file in TMPDIR, which is gone afterwards.
    void clipboardCommandCopiesTheBoard()
    {
        SetCells(*window, mirabon::testing::CellsFromReadingOrder(mirabon::testing::kWorkedPuzzle));
        // A folder apart from dir, which already holds the puzzle file, so that it can be checked
        // for being empty.
        const TempDir tmp;
        {
            // TMPDIR points there just for the click; the closing brace restores it before the
            // checks.
            const ScopedTmpDir useTmp(tmp.Path().string());
            QApplication::clipboard()->clear();
            QTest::mouseClick(Child(window.get(), "copyButton"), Qt::LeftButton);
        }
        const QString text = QApplication::clipboard()->text();
        // The text is plain ASCII, so 171 characters stand for 171 bytes.
        QCOMPARE(text.size(), 171);
        QCOMPARE(text.toStdString(), mirabon::CellsToText(window->board().Cells));
        // The line ends must reach the clipboard as CR LF and not be reduced to LF.
        QVERIFY(text.contains("\r\n"));
        QVERIFY(std::filesystem::is_empty(tmp.Path()));
    }

    // When the board's copy cannot be written (no temporary folder, or a full one: no
    // byte fits), the writer's failure is shown and the clipboard is left alone;
    // nothing is left behind.
    void clipboardCommandWhoseWriteFails_data()
    {
        QTest::addColumn<bool>("full");
        // clang-format off
        QTest::newRow("no temporary folder") << false;
        QTest::newRow("full temporary folder") << true;
        // clang-format on
    }
    void clipboardCommandWhoseWriteFails()
    {
        QFETCH(bool, full);
        const TempDir tmp;
        // In the first case the folder is a name that is never created, so no temporary file can
        // be made in it.
        const std::string folder = full ? tmp.Path().string() : tmp.File("no-such-folder");
        QApplication::clipboard()->setText("the user's text");
        ModalSteps boxes;
        boxes.AnswerBox();
        {
            const ScopedTmpDir useTmp(folder);
            rlimit saved{};
            ::getrlimit(RLIMIT_FSIZE, &saved);
            // Simulates the full folder with a file size limit of zero: a file can still be
            // created, but its first byte is refused. The limit holds for the whole process, so it
            // is set just around the click.
            rlimit none = saved;
            // Only the soft limit drops. A process may raise that again up to the hard limit
            // without special rights.
            none.rlim_cur = 0;
            // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored,
            // it lets the write return an error that the program can report.
            const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            if (full)
                QCOMPARE(::setrlimit(RLIMIT_FSIZE, &none), 0);
            QTest::mouseClick(Child(window.get(), "copyButton"), Qt::LeftButton);
            ::setrlimit(RLIMIT_FSIZE, &saved);
            // Restored after the limit is back, so no write in between can meet the default
            // action.
            std::signal(SIGXFSZ, oldHandler);
        }
        QVERIFY(boxes.AllDone());
        QCOMPARE(boxes.Boxes.size(), std::size_t{1});
        QCOMPARE(boxes.Boxes[0].Text, QString("ファイルに出力できません"));
        // Gives a second box time to appear, so that the next line would catch it.
        QTest::qWait(50);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QCOMPARE(QApplication::clipboard()->text(), QString("the user's text"));
        // In the full case a file may have been created before the write failed, and it must be
        // gone too.
        QVERIFY(std::filesystem::is_empty(tmp.Path()));
    }

    // The write dialog's copy button copies the named file as it is on disk and keeps the
    // dialog open; a file that does not exist is reported.
    void copyButtonCopiesTheNamedFile_data()
    {
        QTest::addColumn<bool>("exists");
        // clang-format off
        QTest::newRow("existing file") << true;
        QTest::newRow("missing file") << false;
        // clang-format on
    }
    void copyButtonCopiesTheNamedFile()
    {
        QFETCH(bool, exists);
        const std::string target = dir->File("copy me.txt");
        if (exists)
            WriteBytes(target, "line one\r\nline two\r\n");
        // Starts from an empty history, so the count of zero below shows that copying records no
        // path.
        PathBox(window->writeFileDialog()).clear();
        PathBox(window->writeFileDialog()).setCurrentText(Q(target));
        // A known text, which must still be there when the file is missing.
        QApplication::clipboard()->setText("before");
        ModalSteps steps;
        bool stillOpen = false;
        steps.OnModal<WriteFileDialog>(
            [](WriteFileDialog* dialog) { Child(dialog, "copyFileButton")->click(); });
        // A box is expected for the missing file alone; queued for the existing one, the answer
        // would never be used.
        if (!exists)
            steps.AnswerBox();
        steps.OnModal<WriteFileDialog>([&](WriteFileDialog* dialog) {
            stillOpen = dialog->isVisible();
            dialog->reject();
        });
        QTest::mouseClick(Child(window.get(), "writeFileButton"), Qt::LeftButton);
        QVERIFY(steps.AllDone());
        QVERIFY(stillOpen);
        QCOMPARE(PathBox(window->writeFileDialog()).count(), 0);
        if (exists) {
            QVERIFY(steps.Boxes.empty());
            // The content is not a puzzle, so it can come only from the named file and not from
            // the board.
            QCOMPARE(QApplication::clipboard()->text(), QString("line one\r\nline two\r\n"));
        } else {
            QCOMPARE(steps.Boxes.size(), std::size_t{1});
            QCOMPARE(steps.Boxes[0].Text, "ファイル\n" + Q(target) + "\nのオープンに失敗しました");
            QCOMPARE(QApplication::clipboard()->text(), QString("before"));
        }
    }

    // View opens the named file with the desktop; a relative name is taken from the current
    // directory. A file that is not there is reported, naming it, and nothing is opened.
    void viewOpensTheNamedFile_data()
    {
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("name");   // "" for an empty path
        QTest::addColumn<bool>("relative");  // else in the test's folder
        QTest::addColumn<bool>("exists");    // made as a file first
        // clang-format off
        QTest::newRow("read, absolute") << true << "p.txt" << false << true;
        QTest::newRow("write, absolute") << false << "p.txt" << false << true;
        QTest::newRow("write, relative") << false << "rel.txt" << true << true;
        // The name holds "%41" as plain characters. In a URL that percent sign must itself be
        // encoded, as "%2541", or the name would come back with an A.
        QTest::newRow("read, shell characters") << true << "$(touch x) `y` -z 'q\" %41.txt" << false << true;
        QTest::newRow("write, not UTF-8") << false << mirabon::platform::PathText("bad\xff\xfe name.txt") << false << true;
        QTest::newRow("read, missing") << true << "gone.txt" << false << false;
        // Joined to the temporary folder, "." names the folder itself: it is there, but viewing it
        // must be refused like a missing file.
        QTest::newRow("write, a folder") << false << "." << false << false;
        // Marked relative so that the text stays empty; otherwise it would be joined to the
        // temporary folder.
        QTest::newRow("read, empty") << true << "" << true << false;
        // clang-format on
    }
    void viewOpensTheNamedFile()
    {
        QFETCH(bool, read);
        QFETCH(QString, name);
        QFETCH(bool, relative);
        QFETCH(bool, exists);
        // What the user would type: the bare name if relative, otherwise the full path in the
        // temporary folder, turned into text by way of its bytes.
        const QString text =
            relative ? name : mirabon::platform::PathText(dir->File(mirabon::platform::PathBytes(name)));
        // The absolute path the URL must carry. For rel.txt that is the current directory followed
        // by /rel.txt.
        const std::string file =
            mirabon::platform::PathBytes(relative ? QDir::current().absoluteFilePath(name) : text);
        if (exists)
            WriteBytes(file, "x");
        const bool opens = exists;
        QComboBox& box = read ? PathBox(window->readFileDialog()) : PathBox(window->writeFileDialog());
        box.setCurrentText(text);
        UrlRecorder recorder;
        // File URLs now go to the recorder's open slot instead of the desktop, so no viewer
        // starts.
        QDesktopServices::setUrlHandler("file", &recorder, "open");
        ModalSteps boxes;
        if (!opens)
            boxes.AnswerBox();
        // Called directly on the hidden dialog, without a click in the main window, so the only
        // modal window to expect is the error box.
        if (read)
            window->readFileDialog()->viewFile();
        else
            window->writeFileDialog()->viewFile();
        // Taken off before the checks, which can leave the function early while the recorder is a
        // local object.
        QDesktopServices::unsetUrlHandler("file");
        // This file lies in the current directory and not in the temporary folder, so it is
        // removed here, again ahead of the checks.
        if (relative && exists)
            std::filesystem::remove(file);
        QVERIFY(boxes.AllDone());
        if (!opens) {
            QVERIFY(recorder.Opened.isEmpty());
            QCOMPARE(boxes.Boxes.size(), std::size_t{1});
            QCOMPARE(boxes.Boxes[0].Title, QString("エラー"));
            // The message shows the path as typed, which for the empty row is an empty line.
            QCOMPARE(boxes.Boxes[0].Text, "ファイル\n" + text + "\nを開けません");
            return;
        }
        QVERIFY(boxes.Boxes.empty());
        QCOMPARE(recorder.Opened.size(), 1);
        // The URL carries the path's very bytes, percent-encoded.
        const QByteArray path = recorder.Opened[0].path(QUrl::FullyEncoded).toLatin1();
        QCOMPARE(recorder.Opened[0].scheme(), QString("file"));
        // Decoding once must give the exact bytes of the name, including those that are not UTF-8.
        QCOMPARE(QByteArray::fromPercentEncoding(path).toStdString(), file);
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the output of moc
// is included at the end, after the definition.
MIRABON_QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"

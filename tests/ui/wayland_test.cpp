// The main window on Wayland: Qt's Wayland platform against a weston of the
// test's own. The window shows, takes edits, solves, writes and reads files
// through its dialogs, copies and pastes through the Wayland clipboard, and
// saves its settings when it closes. A Wayland compositor decides where a
// window goes and never tells: the stored Top and Left stay as they were for
// the next X11 session, while the size and the maximised state round-trip.
//
// Weston draws into a window on the test's virtual X server (xvfb-run): its
// X11 backend rather than its headless one for the seat, without which no
// window is ever active and Qt has no clipboard.
//
// The program ends with 77 (CTest's skip) when weston, an X server for it or
// Qt's Wayland plugin is missing. Weston ends with the program.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QSettings>
#include <QWindow>

#include "common/board_text.h"
#include "common/temp_dir.h"
#include "common/worked_puzzle.h"
#include "engine/board.h"
#include "puzzlefile/puzzle_text_file.h"
#include "session_process.h"
#include "ui/board_view.h"
#include "ui/main_window.h"
#include "ui/read_file_dialog.h"
#include "ui/write_file_dialog.h"
#include "settings_window_test.h"
#include "ui_test_support.h"

using mirabon::BoardMode;
using mirabon::CellIndex;
using mirabon::testing::Child;
using mirabon::testing::ModalSteps;
using mirabon::testing::PathBox;
using mirabon::testing::ReadBytes;
using mirabon::testing::ReadingOrder;
using mirabon::testing::SessionProcess;
using mirabon::testing::TempDir;
using mirabon::ui::BoardView;
using mirabon::ui::MainWindow;
using mirabon::ui::ReadFileDialog;
using mirabon::ui::WriteFileDialog;
namespace fs = std::filesystem;

namespace {

constexpr int kSkipped = 77;

// Larger than any window of the tests, so that the compositor never has to
// shrink one.
const QSize kOutput(1280, 1024);

QString Digits(const char* readingOrder)
{
    return QString(readingOrder).replace('.', '0');
}

}  // namespace

class WaylandTest : public mirabon::testing::SettingsWindowTest {
    Q_OBJECT

private:

    QWindow* Native() { return window->windowHandle(); }
    int CellAt(int column, int row) const
    {
        return window->board().Cells[static_cast<std::size_t>(CellIndex(column, row))];
    }
    void ClickCell(int column, int row, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(Native(), button, {}, BoardView::cellRect(column, row).center());
    }

    void ShowWorkedPuzzle()
    {
        mirabon::testing::SetCells(*window,
                                   mirabon::testing::CellsFromReadingOrder(mirabon::testing::kWorkedPuzzle));
    }

    // A fresh main window, shown and given the keyboard by the compositor (a
    // Wayland client cannot ask for it, so qWaitForWindowActive does not apply).
    void Start()
    {
        SettingsWindowTest::Start();
        QTRY_VERIFY(window->isActiveWindow());
    }




private slots:
    void init() { UseFreshConfigHome(); }

    void cleanup() { Forget(); }

    // The window is a Wayland client, shown and active.
    void showsOnWayland()
    {
        QCOMPARE(QGuiApplication::platformName(), QString("wayland"));
        Start();
        QVERIFY(window->isVisible());
        QVERIFY(window->windowHandle()->isExposed());
    }

    // Clicks and keys edit the board; 解く solves it.
    void editsAndSolves()
    {
        Start();
        ShowWorkedPuzzle();
        ClickCell(2, 0);
        QCOMPARE(CellAt(2, 0), 1);
        QTest::keyClick(Native(), Qt::Key_4);
        QCOMPARE(CellAt(2, 0), 4);
        ClickCell(2, 0, Qt::RightButton);
        QCOMPARE(CellAt(2, 0), 3);
        QTest::keyClick(Native(), Qt::Key_Delete);
        QCOMPARE(CellAt(2, 0), 0);
        QTest::mouseClick(Child(window.get(), "solveButton"), Qt::LeftButton);
        QCOMPARE(QString::fromStdString(ReadingOrder(window->board().Cells)),
                 QString(mirabon::testing::kWorkedSolution));
        QCOMPARE(window->board().Mode, BoardMode::Solved);
    }

    // The write dialog writes the board to a file; the read dialog reads it back.
    void writesAndReadsFiles()
    {
        Start();
        ShowWorkedPuzzle();
        const QString file = QString::fromStdString(dir->File("board.txt"));
        ModalSteps steps;
        steps.OnModal<WriteFileDialog>([&](WriteFileDialog* dialog) {
            PathBox(dialog).setCurrentText(file);
            Child(dialog, "okButton")->click();
        });
        QTest::mouseClick(Child(window.get(), "writeFileButton"), Qt::LeftButton);
        QVERIFY(steps.AllDone());
        QCOMPARE(ReadBytes(file.toStdString()), std::string(mirabon::testing::kWorkedPuzzleText));

        QTest::mouseClick(Child(window.get(), "clearButton"), Qt::LeftButton);
        QCOMPARE(QString::fromStdString(ReadingOrder(window->board().Cells)), QString(81, '0'));
        steps.OnModal<ReadFileDialog>([&](ReadFileDialog* dialog) {
            PathBox(dialog).setCurrentText(file);
            Child(dialog, "okButton")->click();
        });
        QTest::mouseClick(Child(window.get(), "readFileButton"), Qt::LeftButton);
        QVERIFY(steps.AllDone());
        QVERIFY(steps.Boxes.empty());
        QCOMPARE(QString::fromStdString(ReadingOrder(window->board().Cells)),
                 Digits(mirabon::testing::kWorkedPuzzle));
    }

    // Ctrl+C puts the board's text on the Wayland clipboard; Ctrl+V takes a puzzle
    // from it.
    void copiesAndPastes()
    {
        Start();
        ShowWorkedPuzzle();
        QTest::keyClick(Native(), Qt::Key_C, Qt::ControlModifier);
        QTRY_COMPARE(QGuiApplication::clipboard()->text().toStdString(),
                     std::string(mirabon::testing::kWorkedPuzzleText));

        QTest::mouseClick(Child(window.get(), "clearButton"), Qt::LeftButton);
        QGuiApplication::clipboard()->setText(QString(mirabon::testing::kWorkedPuzzle));
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), QString(mirabon::testing::kWorkedPuzzle));
        ModalSteps boxes;
        QTest::keyClick(Native(), Qt::Key_V, Qt::ControlModifier);
        QVERIFY(boxes.AllDone());
        QCOMPARE(QString::fromStdString(ReadingOrder(window->board().Cells)),
                 Digits(mirabon::testing::kWorkedPuzzle));
    }

    // A close saves the paths and the placement; the position stored before stays
    // as it was, the size is the window's last.
    void closeKeepsTheStoredPosition()
    {
        Store({{"Top", 123}, {"Left", 77}, {"Width", 600}, {"Height", 500}, {"WindowState", 0}});
        Start();
        QTRY_COMPARE(window->frameGeometry().size(), QSize(600, 500));
        window->resize(640, 560);
        QTRY_COMPARE(window->size(), QSize(640, 560));
        const QSize frame = window->frameGeometry().size();
        PathBox(window->readFileDialog()).setCurrentText("/in/wayland.txt");
        Close();
        const QVariantMap stored = Stored();
        QCOMPARE(stored["FReadFile->InFilePath"].toString(), QString("/in/wayland.txt"));
        QCOMPARE(stored["Top"].toInt(), 123);
        QCOMPARE(stored["Left"].toInt(), 77);
        QCOMPARE(stored["Width"].toInt(), frame.width());
        QCOMPARE(stored["Height"].toInt(), frame.height());
        QCOMPARE(stored["WindowState"].toInt(), 0);

        // The size comes back at the next start.
        Start();
        QTRY_COMPARE(window->frameGeometry().size(), frame);
    }

    // Whatever position the first start stores, later starts keep it.
    void positionOfAFirstStartIsKept()
    {
        Start();
        Close();
        const QVariantMap first = Stored();
        QVERIFY(first.contains("Top") && first.contains("Left"));
        Start();
        window->resize(620, 580);
        QTRY_COMPARE(window->size(), QSize(620, 580));
        Close();
        const QVariantMap second = Stored();
        QCOMPARE(second["Top"], first["Top"]);
        QCOMPARE(second["Left"], first["Left"]);
    }

    // Stored maximised, the window opens maximised; restored, it takes the stored
    // normal size; closed while maximised, it stores the normal placement and the
    // state unchanged.
    void maximisedRoundTrip()
    {
        Store({{"Top", 123}, {"Left", 77}, {"Width", 600}, {"Height", 500}, {"WindowState", 2}});
        Start();
        QTRY_VERIFY(window->isMaximized());
        window->showNormal();
        QTRY_VERIFY(!window->isMaximized());
        QTRY_COMPARE(window->frameGeometry().size(), QSize(600, 500));
        window->showMaximized();
        QTRY_VERIFY(window->isMaximized());
        Close();
        const QVariantMap stored = Stored();
        QCOMPARE(stored["Top"].toInt(), 123);
        QCOMPARE(stored["Left"].toInt(), 77);
        QCOMPARE(stored["Width"].toInt(), 600);
        QCOMPARE(stored["Height"].toInt(), 500);
        QCOMPARE(stored["WindowState"].toInt(), 2);
        Start();
        QTRY_VERIFY(window->isMaximized());
    }
};

int main(int argc, char** argv)
{
    const QString plugin =
        QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms/libqwayland-generic.so";
    if (!QFileInfo::exists(plugin)) {
        std::printf("SKIP: Qt's Wayland platform plugin (%s) is not installed\n", qPrintable(plugin));
        return kSkipped;
    }
    if (!qEnvironmentVariableIsSet("DISPLAY")) {
        std::printf("SKIP: no X server for weston to draw on (run under xvfb-run)\n");
        return kSkipped;
    }
    SessionProcess weston;
    const std::string runtime = weston.Folder();
    const std::string socket = "mirabon-test";
    const std::vector<std::string> arguments = {
        "--backend=x11-backend.so",
        "--use-pixman",
        "--socket=" + socket,
        "--no-config",
        "--idle-time=0",
        "--width=" + std::to_string(kOutput.width()),
        "--height=" + std::to_string(kOutput.height()),
    };
    switch (weston.Start("weston", arguments, {"XDG_RUNTIME_DIR=" + runtime},
                         [&] { return fs::exists(fs::path(runtime) / socket); })) {
    case SessionProcess::Outcome::Running:
        break;
    case SessionProcess::Outcome::NotInstalled:
        std::printf("SKIP: weston is not installed\n");
        return kSkipped;
    case SessionProcess::Outcome::Failed:
        std::printf("FAIL: weston did not start:\n%s\n", weston.Log().c_str());
        return 1;
    }
    // The platform belongs to the test, whatever the caller's environment names.
    qputenv("QT_QPA_PLATFORM", "wayland");
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime));
    qputenv("WAYLAND_DISPLAY", QByteArray::fromStdString(socket));
    mirabon::testing::UseTemporaryConfigHome();
    int result = 0;
    {
        mirabon::ui::Application application(argc, argv);
        WaylandTest test;
        result = QTest::qExec(&test, argc, argv);
    }
    if (result != 0)
        std::printf("weston's log:\n%s\n", weston.Log().c_str());
    return result;
}

#include "wayland_test.moc"

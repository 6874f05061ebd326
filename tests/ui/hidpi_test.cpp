// The main window's placement on a small screen at a high scale factor: the
// X11 platform on a 1280 x 1024 virtual X server (xvfb-run) with a window
// manager of the test's own, QT_SCALE_FACTOR set by CTest. The designed
// window is taller than the screen in device-independent pixels, the units in
// which Qt places windows; its frame, title bar included, must still fit the
// available area. The window manager matters: only once it has framed the
// window are the frame's margins known.
//
// The program ends with 77 (CTest's skip) when there is no X server or no
// openbox.

#include <cstdio>
#include <memory>
#include <string>

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWindow>

#include "common/temp_dir.h"
#include "session_process.h"
#include "ui/main_window.h"
#include "settings_window_test.h"
#include "ui_test_support.h"

using mirabon::testing::SessionProcess;
using mirabon::testing::TempDir;
using mirabon::ui::MainWindow;

namespace {

constexpr int kSkipped = 77;

// The window manager is ready once it announces what it supports.
bool WindowManagerReady()
{
    std::FILE* xprop = ::popen("xprop -root _NET_SUPPORTED 2>/dev/null", "r");
    if (!xprop)
        return false;
    std::string output;
    char buffer[4096];
    while (const std::size_t count = std::fread(buffer, 1, sizeof buffer, xprop))
        output.append(buffer, count);
    ::pclose(xprop);
    return output.find("_NET_FRAME_EXTENTS") != std::string::npos;
}

}  // namespace

class HiDpiTest : public mirabon::testing::SettingsWindowTest {
    Q_OBJECT

private:

    static QRect Available() { return QGuiApplication::primaryScreen()->availableGeometry(); }




    // The stored placement.
    QRect StoredFrame()
    {
        const QVariantMap stored = Stored();
        return {stored.value("Left").toInt(), stored.value("Top").toInt(), stored.value("Width").toInt(),
                stored.value("Height").toInt()};
    }

private slots:
    void init() { UseFreshConfigHome(); }

    void cleanup() { Forget(); }

    // The test stands on what CTest set: a scale factor above 1 on a screen lower
    // than the designed window.
    void screenIsScaled()
    {
        QVERIFY(QGuiApplication::primaryScreen()->devicePixelRatio() > 1.0);
        QVERIFY2(Available().height() < 596, qPrintable(QString::number(Available().height())));
    }

    // Whatever was stored, the frame (title bar and borders included) lies
    // within the available area once the window is framed, and so does the
    // placement stored at the close.
    void frameFitsTheAvailableArea_data()
    {
        QTest::addColumn<QVariantMap>("stored");
        // clang-format off
        QTest::newRow("first start") << QVariantMap{};
        QTest::newRow("a frame stored at scale 1") << QVariantMap{{"Top", 0}, {"Left", 0}, {"Width", 595}, {"Height", 629}};
        QTest::newRow("a frame stored on a larger screen") << QVariantMap{{"Top", 300}, {"Left", 900}, {"Width", 1200}, {"Height", 1000}};
        QTest::newRow("Top and Left only") << QVariantMap{{"Top", 40}, {"Left", 30}};
        // clang-format on
    }
    void frameFitsTheAvailableArea()
    {
        QFETCH(QVariantMap, stored);
        Store(stored);
        Start();
        QTRY_VERIFY2(Available().contains(window->frameGeometry()),
                     qPrintable(QString("frame %1,%2 %3x%4")
                                    .arg(window->frameGeometry().x())
                                    .arg(window->frameGeometry().y())
                                    .arg(window->frameGeometry().width())
                                    .arg(window->frameGeometry().height())));
        // No smaller than it must be: the designed board is taller than the
        // screen. At a fractional scale factor the frame's margins are
        // rounded, which may cost a device-independent pixel.
        QTRY_VERIFY(window->frameGeometry().height() >= Available().height() - 1);
        Close();
        QVERIFY(Available().contains(StoredFrame()));
    }

    // Opened maximised with a normal placement larger than the screen, the
    // window is restored to a frame that fits.
    void restoredFromMaximisedFits()
    {
        Store({{"Top", 10}, {"Left", 10}, {"Width", 900}, {"Height", 900}, {"WindowState", 2}});
        Start();
        QVERIFY(window->isMaximized());
        window->showNormal();
        QTRY_VERIFY(!window->isMaximized());
        QTRY_VERIFY(Available().contains(window->frameGeometry()));
        QTRY_VERIFY(window->frameGeometry().height() >= Available().height() - 1);
    }

    // A placement that fits is applied and stored as it is: the stored values
    // are device-independent pixels, neither scaled up nor down.
    void fittingPlacementRoundTrips()
    {
        const QRect frame(20, 10, 400, 300);
        Store({{"Top", frame.top()},
               {"Left", frame.left()},
               {"Width", frame.width()},
               {"Height", frame.height()}});
        Start();
        QTRY_COMPARE(window->frameGeometry(), frame);
        Close();
        QCOMPARE(StoredFrame(), frame);
    }
};

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("DISPLAY")) {
        std::printf("SKIP: no X server (run under xvfb-run)\n");
        return kSkipped;
    }
    SessionProcess openbox;
    switch (openbox.Start("openbox", {}, {}, WindowManagerReady)) {
    case SessionProcess::Outcome::Running:
        break;
    case SessionProcess::Outcome::NotInstalled:
        std::printf("SKIP: openbox is not installed\n");
        return kSkipped;
    case SessionProcess::Outcome::Failed:
        std::printf("FAIL: openbox did not start:\n%s\n", openbox.Log().c_str());
        return 1;
    }
    mirabon::testing::UseTemporaryConfigHome();
    mirabon::ui::Application application(argc, argv);
    HiDpiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "hidpi_test.moc"

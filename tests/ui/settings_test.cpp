// The settings through the real main window: loaded when it is shown, saved
// when it closes, in a temporary XDG_CONFIG_HOME of each test's own.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWindow>

#include "common/temp_dir.h"
#include "engine/board.h"
#include "support/settings_store.h"
#include "ui/main_window.h"
#include "ui/read_file_dialog.h"
#include "ui/write_file_dialog.h"
#include "settings_window_test.h"
#include "ui_test_support.h"

using mirabon::testing::Child;
using mirabon::testing::Items;
using mirabon::testing::ModalSteps;
using mirabon::testing::PathBox;
using mirabon::testing::SetCells;
using mirabon::testing::TempDir;
using mirabon::testing::WriteBytes;
using mirabon::ui::MainWindow;
namespace fs = std::filesystem;

namespace {

QStringList Numbered(const QString& prefix, int count)
{
    QStringList items;
    for (int i = 0; i < count; ++i)
        items.push_back(prefix + QString::number(i));
    return items;
}

}  // namespace

class SettingsTest : public mirabon::testing::SettingsWindowTest {
    Q_OBJECT

private:






private slots:
    void init() { UseFreshConfigHome(); }

    void cleanup() { Forget(); }

    // First start: empty texts and lists, the designed placement, no message; the close
    // stores the two texts, no history and the five integers.
    void firstStartAndItsSave()
    {
        ModalSteps boxes;
        Start();
        QCOMPARE(PathBox(window->readFileDialog()).currentText(), QString());
        QCOMPARE(PathBox(window->writeFileDialog()).count(), 0);
        QCOMPARE(window->pos(), QPoint(0, 0));
        QCOMPARE(window->size(), QSize(589, 596));
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        const QRect frame = window->frameGeometry();
        Close();
        const QVariantMap stored = Stored();
        QCOMPARE(stored.keys(), QStringList({"FReadFile->InFilePath", "FWriteFile->OutFilePath", "Height",
                                             "Left", "Top", "Width", "WindowState"}));
        QCOMPARE(stored["FReadFile->InFilePath"].toString(), QString());
        QCOMPARE(stored["Top"].toInt(), frame.top());
        QCOMPARE(stored["Width"].toInt(), frame.width());
        QCOMPARE(stored["Height"].toInt(), frame.height());
        QCOMPARE(stored["WindowState"].toInt(), 0);
    }

    // What one run leaves, the next finds: texts, histories (20 kept) and placement.
    void roundTripThroughTwoRuns()
    {
        Start();
        const QString inPath = QString::fromUtf8("/data/パズル 1.txt");
        PathBox(window->readFileDialog()).addItems(Numbered("/in/", 25));
        PathBox(window->readFileDialog()).setCurrentText(inPath);
        PathBox(window->writeFileDialog()).addItems(Numbered("/out/", 3));
        PathBox(window->writeFileDialog()).setCurrentText("");
        window->move(40, 30);
        window->resize(620, 540);
        QTRY_COMPARE(window->size(), QSize(620, 540));
        const QRect frame = window->frameGeometry();
        Close();

        Start();
        QCOMPARE(PathBox(window->readFileDialog()).currentText(), inPath);
        QCOMPARE(Items(PathBox(window->readFileDialog())), Numbered("/in/", 20));
        QCOMPARE(PathBox(window->writeFileDialog()).currentText(), QString());
        QCOMPARE(Items(PathBox(window->writeFileDialog())), Numbered("/out/", 3));
        QTRY_COMPARE(window->frameGeometry(), frame);
        QVERIFY(!window->isMaximized());
    }

    // A shorter list at the next save removes the names past its end.
    void shorterHistoryRemovesTheRest()
    {
        Store({{"OutfileHistory00", "a"}, {"OutfileHistory09", "j"}, {"OutfileHistory19", "t"}});
        Start();
        PathBox(window->writeFileDialog()).clear();
        PathBox(window->writeFileDialog()).addItems({"x", "y"});
        Close();
        const QVariantMap stored = Stored();
        QCOMPARE(stored["OutfileHistory00"].toString(), QString("x"));
        QCOMPARE(stored["OutfileHistory01"].toString(), QString("y"));
        QVERIFY(!stored.contains("OutfileHistory09"));
        QVERIFY(!stored.contains("OutfileHistory19"));
    }

    // The stored placement as the window takes it.
    void placementAsLoaded_data()
    {
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<QSize>("outerSize");  // empty: the designed client size
        QTest::addColumn<bool>("maximized");
        // clang-format off
        QTest::newRow("Top and Left only") << QVariantMap{{"Top", 50}, {"Left", 60}} << QPoint(60, 50) << QSize() << false;
        QTest::newRow("negative Top and Left") << QVariantMap{{"Top", -4}, {"Left", -8}, {"Width", 600}, {"Height", 510}}
                                               << QPoint(0, 0) << QSize(600, 510) << false;
        // clang-format on
    }
    void placementAsLoaded()
    {
        QFETCH(QVariantMap, stored);
        QFETCH(QPoint, position);
        QFETCH(QSize, outerSize);
        QFETCH(bool, maximized);
        Store(stored);
        ModalSteps boxes;
        Start();
        QCOMPARE(window->isMaximized(), maximized);
        if (!maximized) {
            QTRY_COMPARE(window->frameGeometry().topLeft(), position);
            if (outerSize.isEmpty())
                QCOMPARE(window->size(), QSize(589, 596));
            else
                QTRY_COMPARE(window->frameGeometry().size(), outerSize);
        }
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    // The stored placement fitted to the screen: no larger than its available area, no
    // smaller than a 200 x 120 client area, wholly on it; what already fits is applied
    // unchanged.
    void placementFittedToTheScreen_data()
    {
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<QSize>("outerSize");  // empty: the smallest client area in its frame
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QPoint farCorner = screen.bottomRight() + QPoint(1, 1) - QPoint(600, 500);
        // clang-format off
        QTest::newRow("within the screen, unchanged") << QVariantMap{{"Top", 50}, {"Left", 60}, {"Width", 700}, {"Height", 520}}
                                                      << QPoint(60, 50) << QSize(700, 520);
        QTest::newRow("Width and Height 99999") << QVariantMap{{"Top", 50}, {"Left", 60}, {"Width", 99999}, {"Height", 99999}}
                                                << screen.topLeft() << screen.size();
        QTest::newRow("Width and Height 1e9") << QVariantMap{{"Top", 0}, {"Left", 0}, {"Width", 1000000000}, {"Height", 1000000000}}
                                              << screen.topLeft() << screen.size();
        QTest::newRow("Width and Height 0") << QVariantMap{{"Top", 10}, {"Left", 20}, {"Width", 0}, {"Height", 0}}
                                            << QPoint(20, 10) << QSize();
        QTest::newRow("negative Width and Height") << QVariantMap{{"Top", 10}, {"Left", 20}, {"Width", -300}, {"Height", -2147483647}}
                                                   << QPoint(20, 10) << QSize();
        QTest::newRow("Top and Left 5000") << QVariantMap{{"Top", 5000}, {"Left", 5000}, {"Width", 600}, {"Height", 500}}
                                           << farCorner << QSize(600, 500);
        QTest::newRow("largest Top and Left") << QVariantMap{{"Top", 2147483647}, {"Left", 2147483647}, {"Width", 600}, {"Height", 500}}
                                              << farCorner << QSize(600, 500);
        // clang-format on
    }
    void placementFittedToTheScreen()
    {
        QFETCH(QVariantMap, stored);
        QFETCH(QPoint, position);
        QFETCH(QSize, outerSize);
        Store(stored);
        Start();
        if (outerSize.isEmpty())
            outerSize = QSize(200, 120) + (window->frameGeometry().size() - window->size());
        QTRY_COMPARE(window->frameGeometry(), QRect(position, outerSize));
        Close();
        const QVariantMap saved = Stored();
        QCOMPARE(QRect(saved["Left"].toInt(), saved["Top"].toInt(), saved["Width"].toInt(),
                       saved["Height"].toInt()),
                 QRect(position, outerSize));
    }

    // A text stored in the wrong form is reported with the settings file's name;
    // what came before it is applied.
    void wrongFormIsReportedAfterWhatCameBefore()
    {
        Store({{"FReadFile->InFilePath", "/kept.txt"}, {"InfileHistory00", QStringList{"a", "b"}}});
        ModalSteps boxes;
        boxes.AnswerBox();
        Start();
        QVERIFY(boxes.AllDone());
        QCOMPARE(boxes.Boxes.at(0).Title, QString("Mirabon"));
        QCOMPARE(boxes.Boxes.at(0).Icon, QMessageBox::Critical);
        QVERIFY2(boxes.Boxes.at(0).Text.contains(QString::fromStdString(SettingsFile())),
                 qPrintable(boxes.Boxes.at(0).Text));
        QCOMPARE(PathBox(window->readFileDialog()).currentText(), QString("/kept.txt"));
        QVERIFY(window->isVisible());
    }

    // A file that cannot be parsed starts the program with what could be read,
    // and the next save replaces it with a clean one.
    void corruptFileIsReplacedAtTheNextSave()
    {
        fs::create_directories(ConfigHome() + "/Ostrelle");
        WriteBytes(SettingsFile(), std::string("\xff\xfe[[[\0garbage=\n=\x01\n[", 20));
        ModalSteps boxes;
        Start();
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        PathBox(window->writeFileDialog()).setCurrentText("/new.txt");
        Close();
        QCOMPARE(Stored()["FWriteFile->OutFilePath"].toString(), QString("/new.txt"));
    }

    // A save that cannot reach the disk asks, naming the settings file, whether to quit
    // without saving: No keeps the window open (once the cause is gone the close goes
    // through), Yes closes it.
    void failedSaveAsksWhetherToQuit_data()
    {
        QTest::addColumn<bool>("quit");
        // clang-format off
        QTest::newRow("No keeps the window") << false;
        QTest::newRow("Yes quits") << true;
        // clang-format on
    }
    void failedSaveAsksWhetherToQuit()
    {
        QFETCH(bool, quit);
        fs::create_directories(ConfigHome());
        WriteBytes(ConfigHome() + "/Ostrelle", "a file where the folder belongs");
        Start();
        ModalSteps boxes;
        boxes.AnswerBox(quit ? QMessageBox::Yes : QMessageBox::No);
        QCOMPARE(window->close(), quit);
        QVERIFY(boxes.AllDone());
        QCOMPARE(window->isVisible(), !quit);
        QCOMPARE(boxes.Boxes.at(0).Title, QString("警告"));
        QCOMPARE(boxes.Boxes.at(0).Icon, QMessageBox::Warning);
        QCOMPARE(boxes.Boxes.at(0).Buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(boxes.Boxes.at(0).Text, "設定ファイル\n" + QString::fromStdString(SettingsFile()) +
                                             "\nに書き込めません\n保存せずに終了しますか？");
        if (quit)
            return;
        fs::remove(ConfigHome() + "/Ostrelle");
        QVERIFY(window->close());
        QVERIFY(fs::exists(SettingsFile()));
    }

    // A settings file that cannot be read is reported once, at start; the program starts
    // with its defaults.
    void unreadableFileIsReportedAtStart()
    {
        fs::create_directories(SettingsFile());
        ModalSteps boxes;
        boxes.AnswerBox();
        Start();
        QVERIFY(boxes.AllDone());
        QTest::qWait(100);
        QCOMPARE(boxes.Boxes.size(), std::size_t{1});
        QCOMPARE(boxes.Boxes[0].Text,
                 "設定ファイル\n" + QString::fromStdString(SettingsFile()) + "\nを読み込めません");
        QCOMPARE(window->size(), QSize(589, 596));
        boxes.AnswerBox(QMessageBox::Yes);
        QVERIFY(window->close());
    }

    // Closed while maximised, the normal placement is stored, and it comes back exactly
    // when the next run's window is restored from maximised.
    void maximisedRoundTrip()
    {
        Store({{"Top", 30}, {"Left", 40}, {"Width", 600}, {"Height", 500}, {"WindowState", 2}});
        for (int run = 0; run < 2; ++run) {
            Start();
            QVERIFY(window->isMaximized());
            Close();
            const QVariantMap stored = Stored();
            QCOMPARE(stored["Top"].toInt(), 30);
            QCOMPARE(stored["Left"].toInt(), 40);
            QCOMPARE(stored["Width"].toInt(), 600);
            QCOMPARE(stored["Height"].toInt(), 500);
            QCOMPARE(stored["WindowState"].toInt(), 2);
        }
        Start();
        window->showNormal();
        QTRY_COMPARE(window->frameGeometry(), QRect(40, 30, 600, 500));
        window->showMaximized();
        QTRY_VERIFY(window->isMaximized());
        Close();
        QCOMPARE(Stored()["Top"].toInt(), 30);
        QCOMPARE(Stored()["Width"].toInt(), 600);
    }

    // Browsing in both dialogs and closing writes the settings file and nothing else
    // (not Qt's own file chooser state).
    void nothingIsWrittenBesideTheSettingsFile()
    {
        Start();
        for (const char* button : {"readFileButton", "writeFileButton"}) {
            ModalSteps steps;
            steps.OnModal<mirabon::ui::PathDialog>(
                [](mirabon::ui::PathDialog* dialog) { Child(dialog, "browseButton")->click(); });
            steps.OnModal<QFileDialog>([](QFileDialog* chooser) { chooser->reject(); });
            steps.OnModal<mirabon::ui::PathDialog>([](mirabon::ui::PathDialog* dialog) { dialog->reject(); });
            QTest::mouseClick(Child(window.get(), button), Qt::LeftButton);
            QVERIFY(steps.AllDone());
        }
        Close();
        QStringList files;
        for (const auto& entry : fs::recursive_directory_iterator(ConfigHome()))
            if (!entry.is_directory())
                files.push_back(QString::fromStdString(fs::relative(entry.path(), ConfigHome()).string()));
        QCOMPARE(files, QStringList({"Ostrelle/Mirabon.conf"}));
        const QString qtSettings = QSettings(QSettings::UserScope, "QtProject").fileName();
        QVERIFY2(!QFileInfo::exists(qtSettings), qPrintable(qtSettings));
    }
};

MIRABON_QTEST_MAIN(SettingsTest)
#include "settings_test.moc"

// The settings through the real main window: loaded when it is shown, saved
// when it closes, in a temporary XDG_CONFIG_HOME of each test's own.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <QComboBox>
#include <QSettings>
#include <QWindow>

#include "common/temp_dir.h"
#include "engine/board.h"
#include "support/settings_store.h"
#include "ui/UMirabon.h"
#include "ui/UReadFile.h"
#include "ui/UWriteFile.h"
#include "ui_test_support.h"

using mirabon::testing::Items;
using mirabon::testing::ModalSteps;
using mirabon::testing::TempDir;
using mirabon::testing::WriteBytes;
using mirabon::ui::FMain;
using mirabon::ui::FReadFile;
using mirabon::ui::FWriteFile;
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

class SettingsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TempDir> dir;
    std::unique_ptr<mirabon::ui::TForms> forms;
    int copies = 0;

    std::string ConfigHome() const { return dir->File("config"); }
    std::string SettingsFile() const { return ConfigHome() + "/Ostrelle/Mirabon.conf"; }

    // Shows a fresh set of forms, as a start of the program does.
    void Start()
    {
        forms = std::make_unique<mirabon::ui::TForms>();
        FMain->show();
        QVERIFY(QTest::qWaitForWindowExposed(FMain));
    }

    void Close()
    {
        QVERIFY(FMain->close());
        forms.reset();
    }

    // Writes values with a QSettings of the test's own, as an earlier run would have.
    void Store(const QVariantMap& values)
    {
        QSettings settings(QString::fromStdString(SettingsFile()), QSettings::IniFormat);
        for (auto it = values.begin(); it != values.end(); ++it)
            settings.setValue(it.key(), it.value());
        settings.sync();
        QCOMPARE(settings.status(), QSettings::NoError);
    }

    // The names and values in the file, read from a copy (QSettings caches per file name).
    QVariantMap Stored()
    {
        const std::string copy = dir->File("copy" + std::to_string(copies++) + ".conf");
        fs::copy_file(SettingsFile(), copy);
        const QSettings settings(QString::fromStdString(copy), QSettings::IniFormat);
        QVariantMap values;
        for (const QString& key : settings.allKeys())
            values.insert(key, settings.value(key));
        return values;
    }

private slots:
    void init()
    {
        mirabon::Board = mirabon::TBoard{};
        dir = std::make_unique<TempDir>();
        ::setenv("XDG_CONFIG_HOME", ConfigHome().c_str(), 1);
    }

    void cleanup()
    {
        forms.reset();
        dir.reset();
    }

    // First start: empty texts and lists, the designed placement, no message; the close
    // stores the two texts, no history and the five integers.
    void firstStartAndItsSave()
    {
        ModalSteps boxes;
        Start();
        QCOMPARE(FReadFile->InFilePath->currentText(), QString());
        QCOMPARE(FWriteFile->OutFilePath->count(), 0);
        QCOMPARE(FMain->pos(), QPoint(0, 0));
        QCOMPARE(FMain->size(), QSize(589, 596));
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        const QRect frame = FMain->frameGeometry();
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
        FReadFile->InFilePath->addItems(Numbered("/in/", 25));
        FReadFile->InFilePath->setCurrentText(inPath);
        FWriteFile->OutFilePath->addItems(Numbered("/out/", 3));
        FWriteFile->OutFilePath->setCurrentText("");
        FMain->move(40, 30);
        FMain->resize(620, 640);
        QTRY_COMPARE(FMain->size(), QSize(620, 640));
        const QRect frame = FMain->frameGeometry();
        Close();

        Start();
        QCOMPARE(FReadFile->InFilePath->currentText(), inPath);
        QCOMPARE(Items(*FReadFile->InFilePath), Numbered("/in/", 20));
        QCOMPARE(FWriteFile->OutFilePath->currentText(), QString());
        QCOMPARE(Items(*FWriteFile->OutFilePath), Numbered("/out/", 3));
        QTRY_COMPARE(FMain->frameGeometry(), frame);
        QVERIFY(!FMain->isMaximized());
    }

    // A shorter list at the next save removes the names past its end.
    void shorterHistoryRemovesTheRest()
    {
        Store({{"OutfileHistory00", "a"}, {"OutfileHistory09", "j"}, {"OutfileHistory19", "t"}});
        Start();
        FWriteFile->OutFilePath->clear();
        FWriteFile->OutFilePath->addItems({"x", "y"});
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
        QTest::newRow("Top and Left only") << QVariantMap{{"Top", 50}, {"Left", 60}} << QPoint(60, 50) << QSize() << false;
        QTest::newRow("negative Top and Left") << QVariantMap{{"Top", -4}, {"Left", -8}, {"Width", 600}, {"Height", 610}}
                                               << QPoint(0, 0) << QSize(600, 610) << false;
        QTest::newRow("Width not a number") << QVariantMap{{"Top", 5}, {"Left", 6}, {"Width", "wide"}, {"Height", 610}}
                                            << QPoint(6, 5) << QSize() << false;
        QTest::newRow("WindowState 2 maximises") << QVariantMap{{"Top", 5}, {"Left", 6}, {"Width", 600}, {"Height", 610}, {"WindowState", 2}}
                                                 << QPoint(-1, -1) << QSize() << true;
        QTest::newRow("WindowState out of range") << QVariantMap{{"Top", 5}, {"Left", 6}, {"Width", 600}, {"Height", 610}, {"WindowState", 7}}
                                                  << QPoint(6, 5) << QSize(600, 610) << false;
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
        QCOMPARE(FMain->isMaximized(), maximized);
        if (!maximized) {
            QTRY_COMPARE(FMain->frameGeometry().topLeft(), position);
            if (outerSize.isEmpty())
                QCOMPARE(FMain->size(), QSize(589, 596));
            else
                QTRY_COMPARE(FMain->frameGeometry().size(), outerSize);
        }
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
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
        QCOMPARE(FReadFile->InFilePath->currentText(), QString("/kept.txt"));
        QVERIFY(FMain->isVisible());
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
        FWriteFile->OutFilePath->setCurrentText("/new.txt");
        Close();
        QCOMPARE(Stored()["FWriteFile->OutFilePath"].toString(), QString("/new.txt"));
    }

    // A save that cannot reach the disk is shown, naming the settings file, and the
    // window stays open; once the cause is gone the close goes through.
    void failedSaveKeepsTheWindowOpen()
    {
        fs::create_directories(ConfigHome());
        WriteBytes(ConfigHome() + "/Ostrelle", "a file where the folder belongs");
        Start();
        ModalSteps boxes;
        boxes.AnswerBox();
        QVERIFY(!FMain->close());
        QVERIFY(boxes.AllDone());
        QVERIFY(FMain->isVisible());
        QCOMPARE(boxes.Boxes.at(0).Title, QString("Mirabon"));
        QVERIFY2(boxes.Boxes.at(0).Text.contains(QString::fromStdString(SettingsFile())),
                 qPrintable(boxes.Boxes.at(0).Text));
        fs::remove(ConfigHome() + "/Ostrelle");
        QVERIFY(FMain->close());
        QVERIFY(fs::exists(SettingsFile()));
    }
};

MIRABON_QTEST_MAIN(SettingsTest)
#include "settings_test.moc"

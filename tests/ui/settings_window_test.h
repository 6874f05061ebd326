#pragma once
// A Qt Test class's main windows over a settings file of its own: each test
// function gets a fresh XDG_CONFIG_HOME in a temporary folder (call
// UseFreshConfigHome() in init() and Forget() in cleanup()), starts and
// closes windows as runs of the program would, and reads and writes the
// file as another program would.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <QSettings>
#include <QTest>
#include <QVariantMap>

#include "common/temp_dir.h"
#include "ui/main_window.h"

namespace mirabon::testing {

class SettingsWindowTest : public QObject {
protected:
    void UseFreshConfigHome()
    {
        dir = std::make_unique<TempDir>();
        ::setenv("XDG_CONFIG_HOME", ConfigHome().c_str(), 1);
    }
    void Forget()
    {
        window.reset();
        dir.reset();
    }

    std::string ConfigHome() const { return dir->File("config"); }
    std::string SettingsFile() const { return ConfigHome() + "/Ostrelle/Mirabon.conf"; }

    // Shows a fresh main window, as a start of the program does.
    void Start()
    {
        window = std::make_unique<ui::MainWindow>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void Close()
    {
        QVERIFY(window->close());
        window.reset();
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
        const std::string copy = dir->File("copy" + std::to_string(copies_++) + ".conf");
        std::filesystem::copy_file(SettingsFile(), copy);
        const QSettings settings(QString::fromStdString(copy), QSettings::IniFormat);
        QVariantMap values;
        for (const QString& key : settings.allKeys())
            values.insert(key, settings.value(key));
        return values;
    }

    std::unique_ptr<TempDir> dir;
    std::unique_ptr<ui::MainWindow> window;

private:
    int copies_ = 0;
};

}  // namespace mirabon::testing

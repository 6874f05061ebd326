#include "ui/desktop_integration.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QSettings>
#include <QTranslator>

namespace mirabon::ui {

namespace {

// Not a folder, so no settings file can be made under it.
constexpr char kNowhere[] = "/dev/null";

// The AppStream id, which names the desktop entry and the installed icon.
constexpr char kApplicationId[] = "io.github.ostrelle.Mirabon";

QIcon ProgramIcon()
{
    QIcon builtIn;
    for (const int size : {16, 32, 48, 64, 128, 256})
        builtIn.addFile(QString(":/icons/%1x%1/mirabon.png").arg(size), QSize(size, size));
    return QIcon::fromTheme(kApplicationId, builtIn);
}

}  // namespace

void SetUpDesktop(QApplication& application)
{
    auto* translator = new QTranslator(&application);
    if (translator->load("qtbase_ja", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);

    QApplication::setWindowIcon(ProgramIcon());
    // A Wayland compositor finds the window's desktop entry, and so its icon
    // and name, by this id.
    QGuiApplication::setDesktopFileName(kApplicationId);

    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, kNowhere);
}

}  // namespace mirabon::ui

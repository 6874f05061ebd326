#include "ui/application.h"

#include <cstdio>
#include <exception>

#include <QStringList>
#include <QTimer>

#include "platform/qt/key_state.h"
#include "platform/qt/path_text.h"
#include "ui/command_line.h"
#include "ui/desktop_integration.h"
#include "ui/main_window.h"

namespace mirabon::ui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(platform::kApplicationTitle);
    previousMessages_ = platform::SetMessageHandler(&messages_);
    previousClipboard_ = platform::SetClipboard(&clipboard_);
    platform::InstallKeyStateTracker();
    SetUpDesktop(*this);
}

Application::~Application()
{
    platform::SetClipboard(previousClipboard_);
    platform::SetMessageHandler(previousMessages_);
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showCurrentException();
    }
    return false;
}

void Application::showCurrentException()
{
    try {
        throw;
    } catch (const std::exception& error) {
        platform::ShowErrorBox(error.what());
    } catch (...) {
        platform::ShowErrorBox({});
    }
}

namespace {

QStringList ArgumentTexts(int argc, char** argv)
{
    QStringList texts;
    for (int i = 0; i < argc; ++i)
        texts.push_back(platform::PathText(argv[i]));
    return texts;
}

void Print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toUtf8().constData(), stream);
}

}  // namespace

int RunMirabon(int argc, char** argv)
{
    // --help and --version are answered before there is an application, so
    // they need no display.
    const CommandLine early = ParseCommandLine(ArgumentTexts(argc, argv));
    if (early.What == CommandLine::Help || early.What == CommandLine::Version) {
        Print(stdout, early.What == CommandLine::Help ? HelpText() : VersionText());
        return 0;
    }
    Application application(argc, argv);
    // The toolkit has taken its own options out of argv by now.
    const CommandLine line = ParseCommandLine(ArgumentTexts(argc, argv));
    if (line.What == CommandLine::Unusable) {
        Print(stderr, "mirabon: " + line.Error + "\n");
        return 2;
    }
    try {
        MainWindow window;
        window.show();
        if (!line.File.isEmpty())
            QTimer::singleShot(0, &window, [&window, &line] { window.openPuzzleFile(line.File); });
        Application::exec();
    } catch (...) {
        Application::showCurrentException();
    }
    return 0;
}

}  // namespace mirabon::ui

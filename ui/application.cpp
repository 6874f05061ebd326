/*
 * Runs the program from command line to exit and holds the application object. RunMirabon answers
 * or rejects the arguments first, then creates the Application, the window and the event loop. The
 * Application redirects messages and clipboard to its own members while it lives, and its notify
 * turns escaping exceptions into error boxes.
 */
#include "ui/application.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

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
    // The body runs before messages_ and clipboard_ are destroyed, so the bindings never point at
    // dead members.
    platform::SetClipboard(previousClipboard_);
    platform::SetMessageHandler(previousMessages_);
}

// An exception must not travel through Qt's event loop, so it stops here; false reports the event
// as not handled.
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
        // Rethrows to find the type. With no exception in flight this would end the program.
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
    // The whole command line is judged before there is an application, so
    // no answer needs a display, and the toolkit is given its own options
    // only: a file named like one of them, after "--", stays ours.
    const CommandLine line = ParseCommandLine(ArgumentTexts(argc, argv));
    switch (line.What) {
    case CommandLine::Help:
    case CommandLine::Version:
        Print(stdout, line.What == CommandLine::Help ? HelpText() : VersionText());
        return 0;
    case CommandLine::Unusable:
        Print(stderr, "mirabon: " + line.Error + "\n");
        return 2;
    case CommandLine::Run:
        break;
    }
    std::vector<std::string> toolkitArguments;
    for (const QString& argument : line.ToolkitArguments)
        toolkitArguments.push_back(platform::PathBytes(argument));
    // These pointers lead into the strings above, so toolkitArguments must not change from here
    // on.
    std::vector<char*> toolkitArgv;
    for (std::string& argument : toolkitArguments)
        toolkitArgv.push_back(argument.data());
    toolkitArgv.push_back(nullptr);
    int toolkitArgc = static_cast<int>(toolkitArguments.size());

    // QApplication keeps a reference to toolkitArgc, so the count and array must outlive it.
    // Standing outside the try, it still exists when the catch shows its box.
    Application application(toolkitArgc, toolkitArgv.data());
    try {
        MainWindow window;
        window.show();
        // Runs once the event loop is going, after show; with window as context, the call is
        // dropped if the window is gone.
        if (!line.File.isEmpty())
            QTimer::singleShot(0, &window, [&window, &line] { window.openPuzzleFile(line.File); });
        Application::exec();
    } catch (...) {
        Application::showCurrentException();
    }
    return 0;
}

}  // namespace mirabon::ui

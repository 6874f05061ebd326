#include "ui/application.h"

#include <exception>

#include "platform/qt/key_state.h"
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

int RunMirabon(int argc, char** argv)
{
    Application application(argc, argv);
    try {
        MainWindow window;
        window.show();
        Application::exec();
    } catch (...) {
        Application::showCurrentException();
    }
    return 0;
}

}  // namespace mirabon::ui

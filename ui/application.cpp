#include "ui/application.h"

#include "platform/qt/key_state.h"

namespace mirabon::ui {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(platform::kApplicationTitle);
    previousMessages_ = platform::SetMessageHandler(&messages_);
    previousClipboard_ = platform::SetClipboardSystem(&clipboard_);
    platform::InstallKeyStateTracker();
}

TApplication::~TApplication()
{
    platform::SetClipboardSystem(previousClipboard_);
    platform::SetMessageHandler(previousMessages_);
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        if (event->type() == QEvent::Close)
            event->ignore();
        ShowCurrentException();
    }
    return false;
}

void TApplication::ShowException(const std::string& message)
{
    platform::ShowErrorBox(message);
}

void TApplication::ShowCurrentException()
{
    try {
        throw;
    } catch (const Abort&) {
    } catch (const std::exception& error) {
        ShowException(error.what());
    } catch (...) {
        ShowException({});
    }
}

}  // namespace mirabon::ui

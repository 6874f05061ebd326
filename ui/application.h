#pragma once
// The application object: the title, the real message boxes, the desktop's
// clipboard and the Up key's tracker.

#include <QApplication>

#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_messages.h"

namespace mirabon::ui {

class Application final : public QApplication {
public:
    // Sets the title "Mirabon", binds the message functions to real boxes and
    // the clipboard routine to the desktop's clipboard, starts tracking the
    // Up key and sets up the desktop (SetUpDesktop). One per process.
    Application(int& argc, char** argv);
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Delivers the event. Handlers report their failures themselves; an
    // exception that still leaves one (running out of memory) is shown in
    // an error box and the program goes on with the next event.
    bool notify(QObject* receiver, QEvent* event) override;

    // Shows the exception in flight (inside a catch block) in an error box,
    // captioned with the title.
    static void showCurrentException();

private:
    platform::QtMessageHandler messages_;
    platform::MessageHandler* previousMessages_ = nullptr;
    platform::QtClipboard clipboard_;
    platform::Clipboard* previousClipboard_ = nullptr;
};

// Answers --help and --version (see command_line.h); otherwise creates the
// application and the main window, reads the file named on the command line
// into it, and runs the event loop until the window closes. Returns 0, or 2
// for unusable arguments.
int RunMirabon(int argc, char** argv);

}  // namespace mirabon::ui

#pragma once
// The application object: the title, the real message boxes, the Up key's
// tracker, and the general error display for exceptions that leave an event
// handler.

#include <exception>
#include <string>

#include <QApplication>

#include "platform/qt/qt_messages.h"
#include "support/qt_clipboard.h"

namespace mirabon::ui {

// Leaves a handler without any message.
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "Abort"; }
};

class TApplication final : public QApplication {
public:
    // Sets the title "Mirabon", binds the message functions to real boxes and
    // the clipboard routine to the desktop's clipboard, and starts tracking
    // the Up key. One per process.
    TApplication(int& argc, char** argv);
    ~TApplication() override;
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Delivers the event; an exception that leaves its handler is shown by
    // ShowException and the program goes on with the next event. Abort is
    // swallowed. A close event whose handler failed is refused, so the
    // window stays open.
    bool notify(QObject* receiver, QEvent* event) override;

    // The general error display: a modal error box with the message,
    // captioned with the title, one OK button.
    static void ShowException(const std::string& message);

    // Shows the exception in flight (inside a catch block) as notify does.
    static void ShowCurrentException();

private:
    platform::QtMessageHandler messages_;
    platform::MessageHandler* previousMessages_ = nullptr;
    QtClipboardSystem clipboard_;
    platform::ClipboardSystem* previousClipboard_ = nullptr;
};

}  // namespace mirabon::ui

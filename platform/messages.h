#pragma once
// The message functions that engine-free code (the puzzle files, the
// clipboard routine, the settings store) uses to talk to the user. They go
// to the installed MessageHandler: the window installs one that shows real
// modal boxes, tests install a RecordingMessageHandler, and without one the
// messages go to standard error (the command-line tool).

#include <string>

namespace mirabon::platform {

// Flags and answers of MessageBox, with the values of the original platform.
inline constexpr int MB_OK = 0x00;
inline constexpr int MB_YESNO = 0x04;
inline constexpr int MB_ICONERROR = 0x10;
inline constexpr int MB_ICONWARNING = 0x30;
inline constexpr int IDOK = 1;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

class MessageHandler {
public:
    virtual ~MessageHandler() = default;
    // A modal box with the text and one OK button, captioned with the
    // application's title; returns when it is closed.
    virtual void ShowMessage(const std::string& text) = 0;
    // A modal box with the caption, the icon and buttons that the flags ask
    // for; returns the button pressed (IDOK, IDYES, IDNO).
    virtual int MessageBox(const std::string& text, const std::string& caption, int flags) = 0;
};

// Installs the handler (nullptr: standard error) and returns the previous one.
// The caller keeps ownership.
MessageHandler* SetMessageHandler(MessageHandler* handler);

void ShowMessage(const std::string& text);

// printf-style formatting (%d, %s, ...) into a message shown by ShowMessage.
void ShowMessageFmt(const char* format, ...) __attribute__((format(printf, 1, 2)));

int MessageBox(const std::string& text, const std::string& caption, int flags);

}  // namespace mirabon::platform

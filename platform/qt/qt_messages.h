#pragma once
// The message functions bound to real modal Qt message boxes.

#include <string>

#include "platform/messages.h"

namespace mirabon::platform {

// The application's title: the caption of ShowMessage's box and of the
// general error display.
inline constexpr char kApplicationTitle[] = "Mirabon";

// Shows every box modally over the active window. Texts are UTF-8 and shown
// as plain text (a path with "<" stays a path); a line too long for the box
// (a long path) wraps at any character, and the box is wide enough for the
// window manager to show its caption in full.
class QtMessageHandler final : public MessageHandler {
public:
    // Captioned with kApplicationTitle, one OK button, no icon.
    void ShowMessage(const std::string& text) override;
    // MB_ICONERROR gives the critical icon, MB_ICONWARNING the warning icon;
    // MB_YESNO gives Yes and No buttons (Esc and the close box answer No),
    // anything else one OK button. Returns IDYES, IDNO or IDOK.
    int MessageBox(const std::string& text, const std::string& caption, int flags) override;
};

// The error box of the general error display: critical icon, captioned with
// kApplicationTitle, one OK button.
void ShowErrorBox(const std::string& text);

}  // namespace mirabon::platform

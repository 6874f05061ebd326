#pragma once
// The desktop's clipboard through Qt. Install one at start-up, once the
// QGuiApplication exists:
//     mirabon::platform::QtClipboard clipboard;
//     mirabon::platform::SetClipboard(&clipboard);
// It works on the application's thread only; elsewhere, and without a
// QGuiApplication, the clipboard cannot be opened.

#include "platform/clipboard.h"

namespace mirabon::platform {

class QtClipboard final : public Clipboard {
public:
    bool Open() override;
    // Clears the clipboard at once.
    bool Empty() override;
    // The bytes are read as UTF-8 (the desktop's text is Unicode, so a byte
    // that is not UTF-8 arrives as U+FFFD).
    bool SetText(std::string_view bytes) override;
    bool Close() override;
    void Sleep(unsigned milliseconds) override;

private:
    bool open_ = false;
};

}  // namespace mirabon::platform

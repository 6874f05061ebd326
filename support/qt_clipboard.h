#pragma once
// The desktop's clipboard through Qt. Install one at start-up, once the
// QGuiApplication exists:
//     mirabon::QtClipboardSystem clipboard;
//     mirabon::platform::SetClipboardSystem(&clipboard);
// It works on the application's thread only; elsewhere, and without a
// QGuiApplication, the clipboard cannot be opened.

#include "platform/clipboard.h"

namespace mirabon {

class QtClipboardSystem final : public platform::HeapClipboardSystem {
public:
    bool OpenClipboard() override;
    // Clears the clipboard at once.
    bool EmptyClipboard() override;
    // CF_TEXT only: the block's bytes up to the first NUL become the
    // clipboard's plain text, read as UTF-8 (the desktop's text is Unicode,
    // so a byte that is not UTF-8 arrives as U+FFFD). The clipboard takes
    // the text and frees the block.
    platform::MemoryHandle SetClipboardData(unsigned format, platform::MemoryHandle block) override;
    bool CloseClipboard() override;
    void Sleep(unsigned milliseconds) override;

private:
    bool open_ = false;
};

}  // namespace mirabon

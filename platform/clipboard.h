#pragma once
// The clipboard as the routine that copies a text file to it
// (support/textfile_to_clipboard.h) sees it: opened by one program at a
// time, emptied, given text, closed. The program installs the Qt
// implementation (platform/qt/qt_clipboard.h) at start-up; tests install a
// scripted one that can fail any single step. Without an installed
// clipboard it can never be opened.

#include <string_view>

namespace mirabon::platform {

class Clipboard {
public:
    virtual ~Clipboard() = default;

    // Opens the clipboard for this program; false while it cannot be had.
    // While open, the clipboard can be emptied and given text; it must then
    // be closed.
    virtual bool Open() = 0;
    // Removes whatever the clipboard holds; true on success.
    virtual bool Empty() = 0;
    // Makes the bytes the clipboard's plain text; true on success.
    virtual bool SetText(std::string_view bytes) = 0;
    // True on success.
    virtual bool Close() = 0;

    // Pauses the calling thread between attempts to open.
    virtual void Sleep(unsigned milliseconds) = 0;
};

// Installs the clipboard (nullptr: none) and returns the previous one. The
// caller keeps ownership.
Clipboard* SetClipboard(Clipboard* clipboard);
Clipboard& CurrentClipboard();

}  // namespace mirabon::platform

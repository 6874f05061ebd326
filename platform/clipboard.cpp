/*
 * Keeps one process-wide pointer that SetClipboard swaps and CurrentClipboard follows, falling
 * back to an object whose clipboard steps all report failure.
 */
#include "platform/clipboard.h"

#include <chrono>
#include <thread>

namespace mirabon::platform {

namespace {

// What a program without a display gets.
class NoClipboard final : public Clipboard {
public:
    bool Open() override { return false; }
    bool Empty() override { return false; }
    bool SetText(std::string_view) override { return false; }
    bool Close() override { return false; }
    // Really waits, so a caller that retries Open keeps its pauses even without a clipboard.
    void Sleep(unsigned milliseconds) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
};

// Not owned: an installed clipboard must be replaced here before it is destroyed.
Clipboard* installedClipboard = nullptr;

}  // namespace

Clipboard* SetClipboard(Clipboard* clipboard)
{
    Clipboard* previous = installedClipboard;
    installedClipboard = clipboard;
    return previous;
}

Clipboard& CurrentClipboard()
{
    static NoClipboard none;
    return installedClipboard ? *installedClipboard : none;
}

}  // namespace mirabon::platform

#pragma once
// A Clipboard for tests: a clipboard that lives in the object, every
// operation logged in order, and any one of them made to fail on request.
// Sleep only adds up the time asked for. Installs itself for its lifetime.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clipboard.h"

namespace mirabon::platform {

class ScriptedClipboard final : public Clipboard {
public:
    ScriptedClipboard() : previous_(SetClipboard(this)) {}
    ~ScriptedClipboard() override { SetClipboard(previous_); }
    ScriptedClipboard(const ScriptedClipboard&) = delete;
    ScriptedClipboard& operator=(const ScriptedClipboard&) = delete;

    // --- What to act out ---
    int OpenFailures = 0;  // how many attempts to open fail before one succeeds
    bool FailEmpty = false;
    bool FailSet = false;
    bool FailClose = false;

    // --- What happened ---
    std::vector<std::string> Calls;  // e.g. "Open", "Sleep(50)"
    unsigned SleptMilliseconds = 0;
    bool IsOpen = false;
    std::optional<std::string> Text;  // the clipboard's text; nothing once emptied

    bool Open() override
    {
        Calls.push_back("Open");
        if (OpenFailures > 0) {
            --OpenFailures;
            return false;
        }
        if (IsOpen)
            return false;
        IsOpen = true;
        return true;
    }
    bool Empty() override
    {
        Calls.push_back("Empty");
        if (!IsOpen || FailEmpty)
            return false;
        Text.reset();
        return true;
    }
    bool SetText(std::string_view bytes) override
    {
        Calls.push_back("SetText");
        if (!IsOpen || FailSet)
            return false;
        Text = std::string(bytes);
        return true;
    }
    bool Close() override
    {
        Calls.push_back("Close");
        if (!IsOpen)
            return false;
        IsOpen = FailClose;
        return !FailClose;
    }
    void Sleep(unsigned milliseconds) override
    {
        Calls.push_back("Sleep(" + std::to_string(milliseconds) + ")");
        SleptMilliseconds += milliseconds;
    }

    // How many operations of the name were made.
    int CountCalls(const std::string& name) const
    {
        int count = 0;
        for (const std::string& call : Calls)
            if (call.compare(0, name.size(), name) == 0)
                ++count;
        return count;
    }

private:
    Clipboard* previous_;
};

}  // namespace mirabon::platform

#pragma once
// A ClipboardSystem for tests: real memory blocks (filled with junk when
// allocated), a clipboard that lives in the object, every operation logged
// in order, and any one of them made to fail on request. Sleep only adds up
// the time asked for. Installs itself for its lifetime.

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/clipboard.h"

namespace mirabon::platform {

class ScriptedClipboardSystem final : public HeapClipboardSystem {
public:
    ScriptedClipboardSystem() : previous_(SetClipboardSystem(this)) {}
    ~ScriptedClipboardSystem() override { SetClipboardSystem(previous_); }
    ScriptedClipboardSystem(const ScriptedClipboardSystem&) = delete;
    ScriptedClipboardSystem& operator=(const ScriptedClipboardSystem&) = delete;

    // --- What to act out ---
    bool FailAlloc = false;
    bool FailLock = false;
    // When set, GlobalUnlock unlocks the block but answers this value and
    // leaves UnlockLastError as the last error.
    std::optional<int> UnlockReturns;
    unsigned long UnlockLastError = NO_ERROR;
    int OpenFailures = 0;  // how many attempts to open fail before one succeeds
    bool FailEmpty = false;
    bool FailSet = false;
    bool FailClose = false;
    bool FailFree = false;  // GlobalFree keeps the block and answers its handle
    // Runs inside GlobalLock: after the file's size was taken, before it is read.
    std::function<void()> OnLock;

    // --- What happened ---
    std::vector<std::string> Calls;  // e.g. "GlobalAlloc(0x2002, 172)", "Sleep(50)"
    unsigned SleptMilliseconds = 0;
    bool IsOpen = false;
    bool WasEmptied = false;
    MemoryHandle LastAllocated = nullptr;
    // The block on the clipboard (owned by it), and its bytes, NUL included.
    MemoryHandle ClipboardHandle = nullptr;
    std::optional<std::string> ClipboardBlock;

    MemoryHandle GlobalAlloc(unsigned flags, std::size_t size) override
    {
        Log("GlobalAlloc(0x" + Hex(flags) + ", " + std::to_string(size) + ")");
        if (FailAlloc)
            return nullptr;
        LastAllocated = HeapClipboardSystem::GlobalAlloc(flags, size);
        // A fresh block holds junk, as on the original platform: whoever
        // needs a NUL must write it.
        if (LastAllocated) {
            std::memset(Memory().Lock(LastAllocated), 0xCD, size);
            Memory().Unlock(LastAllocated);
        }
        return LastAllocated;
    }
    void* GlobalLock(MemoryHandle block) override
    {
        Log("GlobalLock");
        if (OnLock)
            OnLock();
        if (FailLock) {
            scriptedError_ = ERROR_INVALID_HANDLE;
            return nullptr;
        }
        return HeapClipboardSystem::GlobalLock(block);
    }
    int GlobalUnlock(MemoryHandle block) override
    {
        Log("GlobalUnlock");
        const int count = HeapClipboardSystem::GlobalUnlock(block);
        if (!UnlockReturns)
            return count;
        scriptedError_ = UnlockLastError;
        return *UnlockReturns;
    }
    MemoryHandle GlobalFree(MemoryHandle block) override
    {
        Log("GlobalFree");
        if (FailFree) {
            scriptedError_ = ERROR_INVALID_HANDLE;
            return block;
        }
        return HeapClipboardSystem::GlobalFree(block);
    }
    unsigned long GetLastError() override
    {
        return scriptedError_ ? *scriptedError_ : HeapClipboardSystem::GetLastError();
    }

    bool OpenClipboard() override
    {
        Log("OpenClipboard");
        if (OpenFailures > 0) {
            --OpenFailures;
            return false;
        }
        if (IsOpen)
            return false;
        IsOpen = true;
        return true;
    }
    bool EmptyClipboard() override
    {
        Log("EmptyClipboard");
        if (!IsOpen || FailEmpty)
            return false;
        ReleaseClipboardBlock();
        WasEmptied = true;
        return true;
    }
    MemoryHandle SetClipboardData(unsigned format, MemoryHandle block) override
    {
        Log("SetClipboardData(" + std::to_string(format) + ")");
        if (!IsOpen || FailSet || !Memory().IsLive(block) || Memory().LockCount(block) != 0)
            return nullptr;
        ReleaseClipboardBlock();
        ClipboardHandle = block;
        ClipboardBlock = std::string(Memory().Bytes(block));
        return block;
    }
    bool CloseClipboard() override
    {
        Log("CloseClipboard");
        if (!IsOpen)
            return false;
        IsOpen = FailClose;
        return !FailClose;
    }
    void Sleep(unsigned milliseconds) override
    {
        Log("Sleep(" + std::to_string(milliseconds) + ")");
        SleptMilliseconds += milliseconds;
    }

    // The clipboard's text as a reader of CF_TEXT sees it: up to the first NUL.
    std::optional<std::string> ClipboardText() const
    {
        if (!ClipboardBlock)
            return std::nullopt;
        return ClipboardBlock->substr(0, ClipboardBlock->find('\0'));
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
    void Log(std::string call)
    {
        scriptedError_.reset();
        Calls.push_back(std::move(call));
    }
    static std::string Hex(unsigned value)
    {
        static constexpr char digits[] = "0123456789ABCDEF";
        std::string text;
        do {
            text.insert(text.begin(), digits[value % 16]);
            value /= 16;
        } while (value != 0);
        return text;
    }
    // The clipboard frees its own block when it gets new content.
    void ReleaseClipboardBlock()
    {
        if (ClipboardHandle)
            Memory().Free(ClipboardHandle);
        ClipboardHandle = nullptr;
        ClipboardBlock.reset();
    }

    std::optional<unsigned long> scriptedError_;
    ClipboardSystem* previous_;
};

}  // namespace mirabon::platform

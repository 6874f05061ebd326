#pragma once
// The clipboard and movable memory blocks, in the manner of the original
// platform: a block is allocated, locked to get its address, unlocked, and
// then either handed to the clipboard (which owns it from then on) or freed.
//
// The routine that copies a text file to the clipboard calls only this
// interface. The program installs the Qt implementation (support/
// qt_clipboard.h) at start-up; tests install a ScriptedClipboardSystem
// (platform/scripted_clipboard.h), which can fail any single operation.
// Without an installed system the memory operations work and the clipboard
// can never be opened.

#include <cstddef>
#include <memory>
#include <string_view>

namespace mirabon::platform {

// Allocation flags and the one clipboard format, with the original values.
inline constexpr unsigned GMEM_MOVEABLE = 0x0002;
inline constexpr unsigned GMEM_DDESHARE = 0x2000;
inline constexpr unsigned CF_TEXT = 1;

// Last-error codes that GlobalMemory sets.
inline constexpr unsigned long NO_ERROR = 0;
inline constexpr unsigned long ERROR_INVALID_HANDLE = 6;
inline constexpr unsigned long ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr unsigned long ERROR_NOT_LOCKED = 158;

// A block's handle; null means "no block".
struct MemoryBlock;
using MemoryHandle = MemoryBlock*;

class ClipboardSystem {
public:
    virtual ~ClipboardSystem() = default;

    // A block of size bytes (zero-filled), or null when it cannot be had.
    virtual MemoryHandle GlobalAlloc(unsigned flags, std::size_t size) = 0;
    // The block's address, its lock count raised by one; null on failure.
    virtual void* GlobalLock(MemoryHandle block) = 0;
    // Lowers the lock count and returns the new count: 0 with last error 0
    // when the block is no longer locked, non-zero while it still is, 0
    // with a non-zero last error on failure (the block was not locked).
    virtual int GlobalUnlock(MemoryHandle block) = 0;
    // Frees the block: null on success, the handle itself on failure.
    virtual MemoryHandle GlobalFree(MemoryHandle block) = 0;
    // The error code left by the last memory operation (0: none).
    virtual unsigned long GetLastError() = 0;

    // Opens the clipboard for this program; true on success. While open,
    // the clipboard can be emptied and given data; it must then be closed.
    virtual bool OpenClipboard() = 0;
    // Removes whatever the clipboard holds; true on success.
    virtual bool EmptyClipboard() = 0;
    // Puts the block on the clipboard in the format; on success returns the
    // handle and the block belongs to the clipboard, on failure returns null
    // and the block stays the caller's. CF_TEXT: the block's bytes up to the
    // first NUL are the text.
    virtual MemoryHandle SetClipboardData(unsigned format, MemoryHandle block) = 0;
    // True on success.
    virtual bool CloseClipboard() = 0;

    // Pauses the calling thread.
    virtual void Sleep(unsigned milliseconds) = 0;
};

// Installs the system (nullptr: the built-in one without a clipboard) and
// returns the previous one. The caller keeps ownership.
ClipboardSystem* SetClipboardSystem(ClipboardSystem* system);
ClipboardSystem& CurrentClipboardSystem();

// Movable memory blocks kept in the process's heap, for implementations of
// ClipboardSystem. Every operation sets LastError (0 on success). Blocks
// still held when the GlobalMemory goes are freed with it.
class GlobalMemory {
public:
    GlobalMemory();
    ~GlobalMemory();
    GlobalMemory(const GlobalMemory&) = delete;
    GlobalMemory& operator=(const GlobalMemory&) = delete;

    MemoryHandle Alloc(unsigned flags, std::size_t size);
    void* Lock(MemoryHandle block);
    int Unlock(MemoryHandle block);
    MemoryHandle Free(MemoryHandle block);
    unsigned long LastError() const { return lastError_; }

    // False for null and for handles that are not (or no longer) live here.
    bool IsLive(MemoryHandle block) const;
    // The whole content of a live block (empty view otherwise).
    std::string_view Bytes(MemoryHandle block) const;
    int LockCount(MemoryHandle block) const;
    unsigned Flags(MemoryHandle block) const;
    std::size_t LiveBlockCount() const;

private:
    struct Blocks;
    std::unique_ptr<Blocks> blocks_;
    unsigned long lastError_ = NO_ERROR;
};

// A ClipboardSystem whose memory operations are those of a GlobalMemory;
// implementations add the clipboard and the pause.
class HeapClipboardSystem : public ClipboardSystem {
public:
    MemoryHandle GlobalAlloc(unsigned flags, std::size_t size) override { return memory_.Alloc(flags, size); }
    void* GlobalLock(MemoryHandle block) override { return memory_.Lock(block); }
    int GlobalUnlock(MemoryHandle block) override { return memory_.Unlock(block); }
    MemoryHandle GlobalFree(MemoryHandle block) override { return memory_.Free(block); }
    unsigned long GetLastError() override { return memory_.LastError(); }

    GlobalMemory& Memory() { return memory_; }
    const GlobalMemory& Memory() const { return memory_; }

private:
    GlobalMemory memory_;
};

}  // namespace mirabon::platform

#include "platform/clipboard.h"

#include <chrono>
#include <map>
#include <new>
#include <thread>

namespace mirabon::platform {

struct MemoryBlock {
    std::unique_ptr<char[]> Data;
    std::size_t Size = 0;
    unsigned Flags = 0;
    int LockCount = 0;
};

// Owning table of the live blocks: a handle is only ever dereferenced after
// it was found here, so a stale or foreign handle fails instead of crashing.
struct GlobalMemory::Blocks {
    std::map<MemoryHandle, std::unique_ptr<MemoryBlock>> Live;

    MemoryBlock* Find(MemoryHandle block) const
    {
        const auto it = Live.find(block);
        return it == Live.end() ? nullptr : it->second.get();
    }
};

GlobalMemory::GlobalMemory() : blocks_(std::make_unique<Blocks>()) {}
GlobalMemory::~GlobalMemory() = default;

MemoryHandle GlobalMemory::Alloc(unsigned flags, std::size_t size)
{
    auto block = std::unique_ptr<MemoryBlock>(new (std::nothrow) MemoryBlock);
    if (block)
        block->Data.reset(new (std::nothrow) char[size == 0 ? 1 : size]());
    if (!block || !block->Data) {
        lastError_ = ERROR_NOT_ENOUGH_MEMORY;
        return nullptr;
    }
    block->Size = size;
    block->Flags = flags;
    MemoryHandle handle = block.get();
    blocks_->Live.emplace(handle, std::move(block));
    lastError_ = NO_ERROR;
    return handle;
}

void* GlobalMemory::Lock(MemoryHandle handle)
{
    MemoryBlock* block = blocks_->Find(handle);
    if (!block) {
        lastError_ = ERROR_INVALID_HANDLE;
        return nullptr;
    }
    ++block->LockCount;
    lastError_ = NO_ERROR;
    return block->Data.get();
}

int GlobalMemory::Unlock(MemoryHandle handle)
{
    MemoryBlock* block = blocks_->Find(handle);
    if (!block) {
        lastError_ = ERROR_INVALID_HANDLE;
        return 0;
    }
    if (block->LockCount == 0) {
        lastError_ = ERROR_NOT_LOCKED;
        return 0;
    }
    lastError_ = NO_ERROR;
    return --block->LockCount;
}

MemoryHandle GlobalMemory::Free(MemoryHandle handle)
{
    if (blocks_->Live.erase(handle) == 0) {
        lastError_ = ERROR_INVALID_HANDLE;
        return handle;
    }
    lastError_ = NO_ERROR;
    return nullptr;
}

bool GlobalMemory::IsLive(MemoryHandle handle) const
{
    return blocks_->Find(handle) != nullptr;
}

std::string_view GlobalMemory::Bytes(MemoryHandle handle) const
{
    const MemoryBlock* block = blocks_->Find(handle);
    return block ? std::string_view(block->Data.get(), block->Size) : std::string_view();
}

int GlobalMemory::LockCount(MemoryHandle handle) const
{
    const MemoryBlock* block = blocks_->Find(handle);
    return block ? block->LockCount : 0;
}

unsigned GlobalMemory::Flags(MemoryHandle handle) const
{
    const MemoryBlock* block = blocks_->Find(handle);
    return block ? block->Flags : 0;
}

std::size_t GlobalMemory::LiveBlockCount() const
{
    return blocks_->Live.size();
}

namespace {

// Memory without a clipboard: what a program without a display gets.
class NoClipboardSystem final : public HeapClipboardSystem {
public:
    bool OpenClipboard() override { return false; }
    bool EmptyClipboard() override { return false; }
    MemoryHandle SetClipboardData(unsigned, MemoryHandle) override { return nullptr; }
    bool CloseClipboard() override { return false; }
    void Sleep(unsigned milliseconds) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
};

ClipboardSystem* installedSystem = nullptr;

}  // namespace

ClipboardSystem* SetClipboardSystem(ClipboardSystem* system)
{
    ClipboardSystem* previous = installedSystem;
    installedSystem = system;
    return previous;
}

ClipboardSystem& CurrentClipboardSystem()
{
    static NoClipboardSystem noClipboard;
    return installedSystem ? *installedSystem : noClipboard;
}

}  // namespace mirabon::platform

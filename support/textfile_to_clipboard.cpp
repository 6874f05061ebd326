#include "support/textfile_to_clipboard.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>

#include "platform/file_system.h"
#include "platform/messages.h"

namespace mirabon {

using namespace clipboard_result;
using platform::ClipboardSystem;
using platform::MemoryHandle;

namespace {

constexpr char kErrorCaption[] = "エラー";

// The size of the file in bytes, or nothing when it cannot be opened.
std::optional<std::uintmax_t> MeasureFile(const std::string& path)
{
    const int fd = platform::OpenRegularFileForReading(path);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    const bool measured = ::fstat(fd, &info) == 0 && info.st_size >= 0;
    ::close(fd);
    if (!measured)
        return std::nullopt;
    return static_cast<std::uintmax_t>(info.st_size);
}

// Reads the first length bytes of the file; false when it cannot be opened
// or ends sooner. Bytes past length (a file that grew) are not read.
bool ReadFilePrefix(const std::string& path, char* data, std::size_t length)
{
    const int fd = platform::OpenRegularFileForReading(path);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    while (done < length) {
        const ssize_t got = ::read(fd, data + done, length - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    return done == length;
}

int UnlockStage(ClipboardSystem& system, MemoryHandle block)
{
    if (system.GlobalUnlock(block) == 1)
        return kStillLocked;
    if (system.GetLastError() != platform::NO_ERROR)
        return kUnlockFailed;
    return kDone;
}

// Opens, fills and closes the clipboard. handedOver tells whether the block
// now belongs to the clipboard.
int ClipboardStages(ClipboardSystem& system, MemoryHandle block, bool& handedOver)
{
    bool opened = false;
    for (int attempt = 0; attempt < kClipboardOpenAttempts && !opened; ++attempt) {
        opened = system.OpenClipboard();
        if (!opened)
            system.Sleep(kClipboardRetryPauseMs);
    }
    if (!opened)
        return kOpenFailed;

    int result = kDone;
    if (!system.EmptyClipboard()) {
        result = kEmptyFailed;
    } else if (!system.SetClipboardData(platform::CF_TEXT, block)) {
        result = kSetFailed;
    } else {
        handedOver = true;
    }
    if (!system.CloseClipboard())
        result |= kCloseFailedBit;
    return result;
}

}  // namespace

int TextfileToClipboard(const std::string& path, ClipboardSystem& system)
{
    const std::optional<std::uintmax_t> size = MeasureFile(path);
    if (!size) {
        platform::MessageBox("ファイル\n" + path + "\nのオープンに失敗しました", kErrorCaption,
                             platform::MB_ICONERROR);
        return kFileError;
    }
    if (*size >= SIZE_MAX)
        return kAllocFailed;
    const auto length = static_cast<std::size_t>(*size);

    const MemoryHandle block =
        system.GlobalAlloc(platform::GMEM_DDESHARE | platform::GMEM_MOVEABLE, length + 1);
    if (!block)
        return kAllocFailed;

    int result = kLockFailed;
    bool handedOver = false;
    if (auto* data = static_cast<char*>(system.GlobalLock(block))) {
        if (!ReadFilePrefix(path, data, length)) {
            system.GlobalUnlock(block);
            system.GlobalFree(block);
            platform::MessageBox("fread() error in TextfileToClipboard()", kErrorCaption,
                                 platform::MB_ICONERROR);
            return kFileError;
        }
        data[length] = '\0';
        result = UnlockStage(system, block);
        if (result == kDone)
            result = ClipboardStages(system, block, handedOver);
    }
    if (!handedOver && system.GlobalFree(block) != nullptr)
        result |= kFreeFailedBit;
    return result;
}

}  // namespace mirabon

#include "support/textfile_to_clipboard.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string_view>

#include "platform/file_system.h"
#include "platform/messages.h"

namespace mirabon {

using namespace clipboard_result;
using platform::Clipboard;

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

// Opens, fills and closes the clipboard.
int ClipboardStages(Clipboard& clipboard, std::string_view text)
{
    bool opened = false;
    for (int attempt = 0; attempt < kClipboardOpenAttempts && !opened; ++attempt) {
        opened = clipboard.Open();
        if (!opened)
            clipboard.Sleep(kClipboardRetryPauseMs);
    }
    if (!opened)
        return kOpenFailed;

    int result = kDone;
    if (!clipboard.Empty())
        result = kEmptyFailed;
    else if (!clipboard.SetText(text))
        result = kSetFailed;
    if (!clipboard.Close())
        result |= kCloseFailedBit;
    return result;
}

}  // namespace

int TextfileToClipboard(const std::string& path, Clipboard& clipboard)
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
    const std::unique_ptr<char[]> data(new (std::nothrow) char[length]);
    if (!data)
        return kAllocFailed;
    if (!ReadFilePrefix(path, data.get(), length)) {
        platform::MessageBox("fread() error in TextfileToClipboard()", kErrorCaption, platform::MB_ICONERROR);
        return kFileError;
    }
    const std::string_view bytes(data.get(), length);
    return ClipboardStages(clipboard, bytes.substr(0, bytes.find('\0')));
}

}  // namespace mirabon

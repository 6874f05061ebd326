#include "puzzlefile/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include "platform/file_system.h"

namespace mirabon {

namespace {

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Closes and keeps the first error: a failing close can be the first report
// of a failed write (network file systems, quotas).
bool CloseKeepingErrno(int fd, bool ok)
{
    const int savedErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (!ok)
        errno = savedErrno;
    return ok && closed;
}

bool WriteInPlace(const std::string& path, std::string_view bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    // Blocking from here on: a pipe reader may take its time.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return CloseKeepingErrno(fd, WriteAll(fd, bytes));
}

mode_t NewFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

// The file that a write to path changes: the target of a symbolic link.
std::string ResolveTarget(const std::string& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                         &std::free);
    return resolved ? std::string(resolved.get()) : path;
}

bool WriteThroughTemporary(const std::string& target, mode_t mode, std::string_view bytes)
{
    std::string temporary = platform::ExtractFilePath(target) + ".mirabon-XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    ok = CloseKeepingErrno(fd, ok) && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        const int savedErrno = errno;
        ::unlink(temporary.c_str());
        errno = savedErrno;
    }
    return ok;
}

}  // namespace

bool WriteFileReplacing(const std::string& path, std::string_view bytes)
{
    if (path.empty()) {
        errno = ENOENT;
        return false;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            errno = EISDIR;
            return false;
        }
        if (!S_ISREG(info.st_mode))
            return WriteInPlace(path, bytes);
        return WriteThroughTemporary(ResolveTarget(path), info.st_mode & 07777, bytes);
    }
    return WriteThroughTemporary(ResolveTarget(path), NewFileMode(), bytes);
}

}  // namespace mirabon

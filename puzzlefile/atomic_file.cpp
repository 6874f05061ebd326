#include "puzzlefile/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <algorithm>
#include <vector>

#include "platform/file_system.h"
#include "platform/write_signals.h"

namespace mirabon {

namespace {

constexpr int kOpenFlags = O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
constexpr char kTemporaryInfix[] = ".mirabon-save-";
constexpr int kMostLinksFollowed = 40;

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

std::string DirectoryOf(const std::string& path)
{
    const std::string directory = platform::ExtractFilePath(path);
    return directory.empty() ? std::string("./") : directory;
}

// The name a write to path reaches: the symbolic links of its last
// component followed, even to a target that does not exist.
std::string FollowLinks(std::string path)
{
    for (int i = 0; i < kMostLinksFollowed; ++i) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        std::vector<char> target(PATH_MAX + 1);
        const ssize_t length = ::readlink(path.c_str(), target.data(), PATH_MAX);
        if (length <= 0)
            return path;
        const std::string link(target.data(), static_cast<std::size_t>(length));
        path = link[0] == '/' ? link : platform::ExtractFilePath(path) + link;
    }
    return path;
}

// Extended attributes hold access control lists and the like, which a new
// file would not have. An SELinux label is given to the new file anew.
bool HasExtendedAttributes(int fd)
{
    const ssize_t size = ::flistxattr(fd, nullptr, 0);
    if (size <= 0)
        return false;
    std::vector<char> names(static_cast<std::size_t>(size));
    const ssize_t got = ::flistxattr(fd, names.data(), names.size());
    if (got < 0)
        return true;
    for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
        const std::string name(names.data() + at);
        if (name != "security.selinux")
            return true;
        at += name.size() + 1;
    }
    return false;
}

// A replacement is the same file to the user only when the path is its one
// name, it is ours, and nothing about it is lost with the old inode.
bool ReplacementKeepsTheFile(int fd, const struct stat& info)
{
    return S_ISREG(info.st_mode) && info.st_nlink == 1 && info.st_uid == ::geteuid() &&
           !HasExtendedAttributes(fd);
}

enum class Replacement { Done, Failed, NotPossible };

// Writes a complete copy beside the file and renames it over the file, so a
// failed write leaves the old content. NotPossible, with nothing changed,
// when the copy cannot be made there or cannot take the file's place.
Replacement ReplaceThroughTemporary(const std::string& target, const struct stat& info, std::string_view bytes)
{
    struct stat named {};
    if (::lstat(target.c_str(), &named) != 0 || named.st_dev != info.st_dev || named.st_ino != info.st_ino)
        return Replacement::NotPossible;
    const std::string directory = DirectoryOf(target);
    std::string name = target.substr(platform::ExtractFilePath(target).size());
    constexpr std::size_t kLongestName = NAME_MAX - 1 - (sizeof kTemporaryInfix - 1) - 6;
    name.resize(std::min(name.size(), kLongestName));
    std::string temporary = directory + "." + name + kTemporaryInfix + "XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return Replacement::NotPossible;
    struct stat made {};
    const bool sameOwner = ::fstat(fd, &made) == 0 && (made.st_gid == info.st_gid ||
                                                       ::fchown(fd, static_cast<uid_t>(-1), info.st_gid) == 0);
    if (!sameOwner || ::fchmod(fd, info.st_mode & 07777) != 0) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return Replacement::NotPossible;
    }
    const bool written = WriteToDescriptor(fd, bytes) && ::fsync(fd) == 0;
    if (!CloseKeepingErrno(fd, written)) {
        const int savedErrno = errno;
        ::unlink(temporary.c_str());
        errno = savedErrno;
        return Replacement::Failed;
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return Replacement::NotPossible;
    }
    return Replacement::Done;
}

bool WriteInPlace(int fd, const struct stat& info, std::string_view bytes)
{
    if (!S_ISREG(info.st_mode))
        return WriteToDescriptor(fd, bytes);
    return ::ftruncate(fd, 0) == 0 && WriteToDescriptor(fd, bytes) && ::fsync(fd) == 0;
}

// A file that did not exist: made as a plain open would make it (through a
// dangling symbolic link, its target) and removed again when the write
// fails, so a failure leaves nothing behind.
bool WriteNewFile(const std::string& path, std::string_view bytes)
{
    std::string made = path;
    int fd = ::open(path.c_str(), kOpenFlags | O_CREAT | O_EXCL, 0666);
    if (fd < 0 && errno == EEXIST) {
        made = FollowLinks(path);
        if (made == path || ::access(made.c_str(), F_OK) == 0) {
            errno = EEXIST;
            return false;
        }
        fd = ::open(path.c_str(), kOpenFlags | O_CREAT, 0666);
    }
    if (fd < 0)
        return false;
    struct stat info {};
    const bool ok = ::fstat(fd, &info) == 0 && WriteInPlace(fd, info, bytes);
    if (CloseKeepingErrno(fd, ok))
        return true;
    const int savedErrno = errno;
    struct stat named {};
    if (::lstat(made.c_str(), &named) == 0 && named.st_dev == info.st_dev && named.st_ino == info.st_ino)
        ::unlink(made.c_str());
    errno = savedErrno;
    return false;
}

}  // namespace

bool WriteToDescriptor(int fd, std::string_view bytes)
{
    const platform::WriteSignalsHeld held;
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

bool WriteFileReplacing(const std::string& path, std::string_view bytes)
{
    if (path.empty() || path.find('\0') != std::string::npos) {
        errno = path.empty() ? ENOENT : EINVAL;
        return false;
    }
    // The open decides, as for any program: the permission bits, the
    // folder, a FIFO without a reader (refused, not waited for).
    const int fd = ::open(path.c_str(), kOpenFlags);
    if (fd < 0)
        return errno == ENOENT && WriteNewFile(path, bytes);
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return CloseKeepingErrno(fd, false);
    if (ReplacementKeepsTheFile(fd, info)) {
        switch (ReplaceThroughTemporary(FollowLinks(path), info, bytes)) {
        case Replacement::Done: return CloseKeepingErrno(fd, true);
        case Replacement::Failed: return CloseKeepingErrno(fd, false);
        case Replacement::NotPossible: break;
        }
    }
    return CloseKeepingErrno(fd, WriteInPlace(fd, info, bytes));
}

}  // namespace mirabon

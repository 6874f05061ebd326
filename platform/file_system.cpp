/*
 * Takes the directory part of a path by text alone, and asks the system what kind of file a path
 * names.
 */
#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace mirabon::platform {

std::string ExtractFilePath(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool FileExists(const std::string& path)
{
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

int OpenRegularFileForReading(const std::string& path)
{
    // c_str() would end at the NUL, and the shortened name could open a different file.
    if (path.find('\0') != std::string::npos) {
        errno = ENOENT;
        return -1;
    }
    // O_NONBLOCK: a FIFO without a writer would block a plain open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat info {};
    // Checking the open descriptor, not the path, ties the answer to the file actually opened.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        // Set after close, which may itself change errno.
        errno = EISDIR;
        return -1;
    }
    return fd;
}

}  // namespace mirabon::platform

#pragma once
// Small path and file helpers. Paths are the bytes the user gave; they are
// passed to the system unchanged.

#include <string>

namespace mirabon::platform {

// The directory part of a path: everything up to and including the last
// "/", or an empty string when there is none.
std::string ExtractFilePath(const std::string& path);

// True only for an existing path that is not a directory.
bool FileExists(const std::string& path);

// Opens the path for reading and returns its descriptor, which the caller
// closes; -1 with errno set when it cannot be opened or is not a regular
// file (a directory, a FIFO, a device), or when the path holds a NUL byte.
// Never blocks on a FIFO.
int OpenRegularFileForReading(const std::string& path);

}  // namespace mirabon::platform

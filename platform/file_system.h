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

}  // namespace mirabon::platform

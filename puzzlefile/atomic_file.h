#pragma once

#include <string>
#include <string_view>

namespace mirabon {

// Writes the bytes as the whole content of the file at path.
//   - A missing or regular file is written through a temporary file in the
//     same directory, flushed to disk and renamed over the target: the old
//     file stays as it was unless the new one is complete. An existing
//     file keeps its permission bits; a symbolic link keeps pointing to the
//     file it names, which receives the content.
//   - Anything else that exists but is not a directory (a device such as
//     /dev/null, a FIFO with a reader) is written in place, without blocking.
//   - A directory is refused.
// True only when every byte was written and the file was closed without an
// error; errno tells why not.
bool WriteFileReplacing(const std::string& path, std::string_view bytes);

}  // namespace mirabon

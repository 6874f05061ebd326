#pragma once

#include <string>
#include <string_view>

namespace mirabon {

// Writes the bytes as the whole content of the file at path, exactly when
// the user could open that file for writing (its permission bits, not the
// folder's, decide for an existing file; a FIFO without a reader is
// refused). The file stays the same file: its hard links, owner, group,
// mode and extended attributes are kept, and a symbolic link stays a link
// (a dangling one gets its target made).
//   - A regular file that is ours, has one name and no extended attributes
//     is replaced by a complete copy, ".<name>.mirabon-save-XXXXXX" in the
//     same folder, flushed and renamed over it: a failed write leaves the
//     old content. A killed process may leave that copy behind.
//   - Any other file, and one whose folder takes no new file or refuses the
//     rename (read-only, sticky), is truncated and written in place.
//   - A missing file is made as an open would make it and removed again
//     when the write fails.
//   - A directory and a path holding a NUL byte are refused.
// Never blocks (a FIFO whose reader stalls fails the write) and never ends
// the program by a signal. True only when every byte was written and the
// file was closed without an error; errno tells why not.
bool WriteFileReplacing(const std::string& path, std::string_view bytes);

// Writes all bytes to the descriptor; a pipe without a reader, a full pipe
// of a descriptor opened without blocking and the file size limit fail it
// with errno set, without a signal reaching the program.
bool WriteToDescriptor(int fd, std::string_view bytes);

}  // namespace mirabon

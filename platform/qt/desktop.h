#pragma once
// Opening a file with the desktop's default program for its type.

#include <string>

namespace mirabon::platform {

// Asks the desktop to open the file at path (the user's bytes; a relative
// path is taken from the current directory) with its default program. No
// shell is involved. False when the desktop refused or the path is empty;
// callers that report nothing may ignore it.
bool OpenDocument(const std::string& path);

// OpenDocument for a file the user asked to see: when the file is missing
// or cannot be read, or no program could be started for it, an error box
// (caption "エラー") says "ファイル / path / を開けません". False then.
bool ShowDocument(const std::string& path);

}  // namespace mirabon::platform

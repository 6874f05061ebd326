#pragma once
// Copies the whole content of a file to the clipboard as text.

#include <string>

#include "platform/clipboard.h"

namespace mirabon {

// Results of TextfileToClipboard. The low bits name the stage at which it
// stopped; the two flag bits report a clean-up that failed on top of it.
namespace clipboard_result {
inline constexpr int kDone = 0;          // the text is on the clipboard
inline constexpr int kAllocFailed = 1;   // no block could be allocated
inline constexpr int kLockFailed = 2;
inline constexpr int kStillLocked = 3;   // the unlock answered 1
inline constexpr int kUnlockFailed = 4;  // the unlock answered 0 with a last error
inline constexpr int kOpenFailed = 5;    // the clipboard stayed busy for 20 attempts
inline constexpr int kEmptyFailed = 6;
inline constexpr int kSetFailed = 7;
inline constexpr int kCloseFailedBit = 0x40;  // on 0, 6, 7: the clipboard could not be closed
inline constexpr int kFreeFailedBit = 0x80;   // on 2..7: the block could not be freed
inline constexpr int kFileError = -1;         // unopenable or short file; a message was shown
}  // namespace clipboard_result

inline constexpr int kClipboardOpenAttempts = 20;
inline constexpr unsigned kClipboardRetryPauseMs = 50;

// Puts the bytes of the file at path on the clipboard as CF_TEXT: a block of
// length + 1 bytes (GMEM_DDESHARE | GMEM_MOVEABLE) holding the bytes as
// stored, no line-end translation, and a NUL at offset length, where length
// is the size measured before reading. The file is opened twice (first to
// measure, then to read); only a regular file can be opened, and a FIFO
// never blocks.
//
// Stages: allocate, lock, read, unlock, open the clipboard (20 attempts,
// each failed one followed by a pause of 50 ms, so up to one second),
// empty it, hand the block over, close it. A block the clipboard accepted
// belongs to it and is never freed here; any other block is freed before
// returning. The clipboard, once opened, is always closed.
//
// Messages (platform::MessageBox, caption "エラー", MB_ICONERROR), each with
// the result kFileError:
//   - the first open fails: "ファイル\n" + path + "\nのオープンに失敗しました";
//   - the second open fails or delivers fewer than length bytes:
//     "fread() error in TextfileToClipboard()".
// Every other failure is reported only by the result (clipboard_result).
int TextfileToClipboard(const std::string& path,
                        platform::ClipboardSystem& system = platform::CurrentClipboardSystem());

}  // namespace mirabon

#pragma once
// Copies the whole content of a file to the clipboard as text.

#include <string>

#include "platform/clipboard.h"

namespace mirabon {

// Results of TextfileToClipboard. The low bits name the stage at which it
// stopped; the flag bit reports a close that failed on top of it.
namespace clipboard_result {
inline constexpr int kDone = 0;         // the text is on the clipboard
inline constexpr int kAllocFailed = 1;  // the file is too large to be held in memory
inline constexpr int kOpenFailed = 2;   // the clipboard stayed busy for 20 attempts
inline constexpr int kEmptyFailed = 3;
inline constexpr int kSetFailed = 4;
inline constexpr int kCloseFailedBit = 0x40;  // on 0, 3, 4: the clipboard could not be closed
inline constexpr int kFileError = -1;         // unopenable or short file; a message was shown
}  // namespace clipboard_result

inline constexpr int kClipboardOpenAttempts = 20;
inline constexpr unsigned kClipboardRetryPauseMs = 50;

// Puts the bytes of the file at path on the clipboard as its text, as
// stored (no line-end translation), up to the first NUL byte if there is
// one. The file is measured first and then read (two opens); only a regular
// file can be opened, a FIFO never blocks, and bytes past the measured size
// (a file that grew) are not read.
//
// Stages: read the file, open the clipboard (20 attempts, each failed one
// followed by a pause of 50 ms, so up to one second), empty it, give it the
// text, close it. The clipboard, once opened, is always closed.
//
// Messages (platform::MessageBox, caption "エラー", MB_ICONERROR), each with
// the result kFileError:
//   - the first open fails: "ファイル\n" + path + "\nのオープンに失敗しました";
//   - the second open fails or delivers fewer bytes than measured:
//     "fread() error in TextfileToClipboard()".
// Every other failure is reported only by the result (clipboard_result).
int TextfileToClipboard(const std::string& path,
                        platform::Clipboard& clipboard = platform::CurrentClipboard());

}  // namespace mirabon

// TextfileToClipboard against the scripted clipboard: the bytes and the NUL
// it hands over, every stage's failure with its result code, who frees the
// block, and the two messages.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "common/unprivileged.h"
#include "platform/recording_messages.h"
#include "platform/scripted_clipboard.h"
#include "support/textfile_to_clipboard.h"

namespace mirabon {
namespace {

using platform::ScriptedClipboardSystem;
using testing::TempDir;
using testing::WriteBytes;
namespace result = clipboard_result;

const std::string kBoardText =
    "5\t3\t0\t0\t7\t0\t0\t0\t0\r\n6\t0\t0\t1\t9\t5\t0\t0\t0\r\n0\t9\t8\t0\t0\t0\t0\t6\t0\r\n"
    "8\t0\t0\t0\t6\t0\t0\t0\t3\r\n4\t0\t0\t8\t0\t3\t0\t0\t1\r\n7\t0\t0\t0\t2\t0\t0\t0\t6\r\n"
    "0\t6\t0\t0\t0\t0\t2\t8\t0\r\n0\t0\t0\t4\t1\t9\t0\t0\t5\r\n0\t0\t0\t0\t8\t0\t0\t7\t9\r\n";

class TextfileToClipboardTest : public ::testing::Test {
protected:
    std::string WriteFile(const std::string& content)
    {
        const std::string path = dir.File("board.txt");
        WriteBytes(path, content);
        return path;
    }

    TempDir dir;
    platform::RecordingMessageHandler messages;
    ScriptedClipboardSystem clipboard;
};

// The file's bytes go over unchanged, CR LF and NUL included, with one NUL
// after them; the clipboard keeps the block and nothing frees it.
TEST_F(TextfileToClipboardTest, copiesTheBytesAndATrailingNul)
{
    const struct {
        const char* name;
        std::string content;
        std::string visibleText;  // what a reader of CF_TEXT gets
    } cases[] = {
        {"board", kBoardText, kBoardText},
        {"empty file", "", ""},
        {"NUL inside", std::string("ab\0cd\r\n", 7), "ab"},
        {"bytes that are not UTF-8", "\xff\xfe\x81\x40", "\xff\xfe\x81\x40"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedClipboardSystem fresh;
        const std::string path = WriteFile(c.content);

        EXPECT_EQ(TextfileToClipboard(path, fresh), result::kDone);

        const std::string size = std::to_string(c.content.size() + 1);
        EXPECT_EQ(fresh.Calls, (std::vector<std::string>{
                                   "GlobalAlloc(0x2002, " + size + ")", "GlobalLock", "GlobalUnlock",
                                   "OpenClipboard", "EmptyClipboard", "SetClipboardData(1)",
                                   "CloseClipboard"}));
        EXPECT_EQ(fresh.ClipboardBlock, c.content + '\0');
        EXPECT_EQ(fresh.ClipboardText(), c.visibleText);
        EXPECT_EQ(fresh.ClipboardHandle, fresh.LastAllocated);
        EXPECT_TRUE(fresh.Memory().IsLive(fresh.LastAllocated));
        EXPECT_EQ(fresh.Memory().LockCount(fresh.LastAllocated), 0);
        EXPECT_FALSE(fresh.IsOpen);
    }
    EXPECT_TRUE(messages.Messages.empty());
}

TEST_F(TextfileToClipboardTest, usesTheInstalledClipboardByDefault)
{
    EXPECT_EQ(TextfileToClipboard(WriteFile(kBoardText)), result::kDone);
    EXPECT_EQ(clipboard.ClipboardText(), kBoardText);
}

enum class ClipboardAfter { Unchanged, Emptied, HoldsFile };

struct StageCase {
    const char* name;
    std::function<void(ScriptedClipboardSystem&)> script;
    int expected;
    bool blockFreed;  // false: still allocated (the clipboard's, or a failed free)
    ClipboardAfter clipboardAfter;
};

// Each stage's failure gives its code; the clipboard, once opened, is closed
// again, and a block the clipboard did not take is freed (0x80 when the
// free fails, 0x40 when the close does).
TEST_F(TextfileToClipboardTest, reportsEachStageAndItsCleanUp)
{
    using S = ScriptedClipboardSystem;
    using After = ClipboardAfter;
    const std::vector<StageCase> cases = {
        {"done", [](S&) {}, 0, false, After::HoldsFile},
        {"free failure does not matter once handed over", [](S& s) { s.FailFree = true; }, 0, false,
         After::HoldsFile},
        {"allocation fails", [](S& s) { s.FailAlloc = true; }, 1, true, After::Unchanged},
        {"lock fails", [](S& s) { s.FailLock = true; }, 2, true, After::Unchanged},
        {"unlock answers still locked", [](S& s) { s.UnlockReturns = 1; }, 3, true, After::Unchanged},
        {"unlock answers another count without an error", [](S& s) { s.UnlockReturns = 2; }, 0, false,
         After::HoldsFile},
        {"unlock fails with an error",
         [](S& s) {
             s.UnlockReturns = 0;
             s.UnlockLastError = platform::ERROR_NOT_LOCKED;
         },
         4, true, After::Unchanged},
        {"clipboard busy 20 times", [](S& s) { s.OpenFailures = 20; }, 5, true, After::Unchanged},
        {"clipboard busy 19 times", [](S& s) { s.OpenFailures = 19; }, 0, false, After::HoldsFile},
        {"empty fails", [](S& s) { s.FailEmpty = true; }, 6, true, After::Unchanged},
        {"set fails", [](S& s) { s.FailSet = true; }, 7, true, After::Emptied},
        {"close fails after success", [](S& s) { s.FailClose = true; }, 0x40, false, After::HoldsFile},
        {"close fails after empty failure",
         [](S& s) {
             s.FailEmpty = true;
             s.FailClose = true;
         },
         0x46, true, After::Unchanged},
        {"close fails after set failure",
         [](S& s) {
             s.FailSet = true;
             s.FailClose = true;
         },
         0x47, true, After::Emptied},
        {"free fails after lock failure",
         [](S& s) {
             s.FailLock = true;
             s.FailFree = true;
         },
         0x82, false, After::Unchanged},
        {"free fails after still locked",
         [](S& s) {
             s.UnlockReturns = 1;
             s.FailFree = true;
         },
         0x83, false, After::Unchanged},
        {"free fails after unlock error",
         [](S& s) {
             s.UnlockReturns = 0;
             s.UnlockLastError = platform::ERROR_NOT_LOCKED;
             s.FailFree = true;
         },
         0x84, false, After::Unchanged},
        {"free fails after busy clipboard",
         [](S& s) {
             s.OpenFailures = 20;
             s.FailFree = true;
         },
         0x85, false, After::Unchanged},
        {"free fails after empty failure",
         [](S& s) {
             s.FailEmpty = true;
             s.FailFree = true;
         },
         0x86, false, After::Unchanged},
        {"free fails after set failure",
         [](S& s) {
             s.FailSet = true;
             s.FailFree = true;
         },
         0x87, false, After::Emptied},
        {"close and free fail after empty failure",
         [](S& s) {
             s.FailEmpty = true;
             s.FailClose = true;
             s.FailFree = true;
         },
         0xC6, false, After::Unchanged},
        {"close and free fail after set failure",
         [](S& s) {
             s.FailSet = true;
             s.FailClose = true;
             s.FailFree = true;
         },
         0xC7, false, After::Emptied},
    };
    const std::string path = WriteFile(kBoardText);
    const std::string earlierText = "earlier text";
    for (const StageCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedClipboardSystem s;
        s.ClipboardBlock = earlierText + '\0';
        c.script(s);

        EXPECT_EQ(TextfileToClipboard(path, s), c.expected);

        const int stage = c.expected & ~(result::kCloseFailedBit | result::kFreeFailedBit);
        const bool opened = stage == result::kDone || stage == result::kEmptyFailed ||
                            stage == result::kSetFailed;
        EXPECT_EQ(s.CountCalls("CloseClipboard"), opened ? 1 : 0);
        EXPECT_EQ(s.IsOpen, (c.expected & result::kCloseFailedBit) != 0);
        if (s.LastAllocated) {
            EXPECT_EQ(s.Memory().IsLive(s.LastAllocated), !c.blockFreed);
        }
        const bool freeExpected = stage != result::kDone && stage != result::kAllocFailed;
        EXPECT_EQ(s.CountCalls("GlobalFree"), freeExpected ? 1 : 0);
        switch (c.clipboardAfter) {
        case ClipboardAfter::Unchanged:
            EXPECT_EQ(s.ClipboardText(), earlierText);
            break;
        case ClipboardAfter::Emptied:
            EXPECT_EQ(s.ClipboardBlock, std::nullopt);
            break;
        case ClipboardAfter::HoldsFile:
            EXPECT_EQ(s.ClipboardText(), kBoardText);
            EXPECT_EQ(s.ClipboardHandle, s.LastAllocated);
            break;
        }
    }
    EXPECT_TRUE(messages.Messages.empty());
}

// A clipboard held by someone else is tried 20 times, with a 50 ms pause
// after every failed attempt, the last one included: one second in all.
TEST_F(TextfileToClipboardTest, waitsOneSecondForABusyClipboard)
{
    clipboard.OpenFailures = 1000;
    EXPECT_EQ(TextfileToClipboard(WriteFile(kBoardText), clipboard), result::kOpenFailed);
    EXPECT_EQ(clipboard.CountCalls("OpenClipboard"), 20);
    EXPECT_EQ(clipboard.CountCalls("Sleep(50)"), 20);
    EXPECT_EQ(clipboard.SleptMilliseconds, 1000u);
    EXPECT_EQ(clipboard.Calls.back(), "GlobalFree");
}

// A path that cannot be opened shows the path on a line of its own, and no
// memory is allocated.
TEST_F(TextfileToClipboardTest, reportsAFileThatCannotBeOpened)
{
    const std::string fifo = dir.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string cases[] = {
        dir.File("missing.txt"),
        "",
        dir.Path().string(),  // a directory
        fifo,                 // must not wait for a writer
        dir.File("a") + std::string(1, '\0') + "b",
    };
    WriteBytes(dir.File("a"), kBoardText);
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        ScriptedClipboardSystem s;
        platform::RecordingMessageHandler shown;

        EXPECT_EQ(TextfileToClipboard(path, s), result::kFileError);

        ASSERT_EQ(shown.Messages.size(), 1u);
        EXPECT_EQ(shown.Messages[0].Text, "ファイル\n" + path + "\nのオープンに失敗しました");
        EXPECT_EQ(shown.Messages[0].Caption, "エラー");
        EXPECT_EQ(shown.Messages[0].Flags, platform::MB_ICONERROR);
        EXPECT_TRUE(s.Calls.empty());
    }
}

// Between the size and the read another program may change the file: a file
// that lost bytes or vanished is a read error (the block is freed, the
// clipboard untouched); one that grew gives only the bytes measured.
TEST_F(TextfileToClipboardTest, handlesAFileChangedBetweenSizeAndRead)
{
    const std::string path = WriteFile(kBoardText);
    const struct {
        const char* name;
        std::function<void()> change;
        int expected;
    } cases[] = {
        {"shrinks", [&] { std::filesystem::resize_file(path, 100); }, result::kFileError},
        {"vanishes", [&] { std::filesystem::remove(path); }, result::kFileError},
        {"becomes a directory",
         [&] {
             std::filesystem::remove(path);
             std::filesystem::create_directory(path);
         },
         result::kFileError},
        {"grows", [&] { WriteBytes(path, kBoardText + "extra"); }, result::kDone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(path);
        WriteBytes(path, kBoardText);
        ScriptedClipboardSystem s;
        platform::RecordingMessageHandler shown;
        s.OnLock = c.change;

        EXPECT_EQ(TextfileToClipboard(path, s), c.expected);

        if (c.expected == result::kFileError) {
            ASSERT_EQ(shown.Messages.size(), 1u);
            EXPECT_EQ(shown.Messages[0].Text, "fread() error in TextfileToClipboard()");
            EXPECT_EQ(shown.Messages[0].Caption, "エラー");
            EXPECT_EQ(shown.Messages[0].Flags, platform::MB_ICONERROR);
            EXPECT_EQ(s.Calls, (std::vector<std::string>{"GlobalAlloc(0x2002, 172)", "GlobalLock",
                                                         "GlobalUnlock", "GlobalFree"}));
            EXPECT_EQ(s.Memory().LiveBlockCount(), 0u);
            EXPECT_EQ(s.ClipboardBlock, std::nullopt);
        } else {
            EXPECT_TRUE(shown.Messages.empty());
            EXPECT_EQ(s.ClipboardBlock, kBoardText + '\0');
        }
    }
}

// Lock counts as the unlock stage reads them, and handles that are no longer
// live fail instead of touching freed memory.
TEST(GlobalMemoryTest, tracksLocksAndRefusesStaleHandles)
{
    platform::GlobalMemory memory;
    const platform::MemoryHandle block = memory.Alloc(platform::GMEM_MOVEABLE, 4);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(memory.Bytes(block), std::string(4, '\0'));

    EXPECT_NE(memory.Lock(block), nullptr);
    EXPECT_NE(memory.Lock(block), nullptr);
    EXPECT_EQ(memory.Unlock(block), 1);
    EXPECT_EQ(memory.Unlock(block), 0);
    EXPECT_EQ(memory.LastError(), platform::NO_ERROR);
    EXPECT_EQ(memory.Unlock(block), 0);
    EXPECT_EQ(memory.LastError(), platform::ERROR_NOT_LOCKED);

    EXPECT_EQ(memory.Free(block), nullptr);
    EXPECT_EQ(memory.LastError(), platform::NO_ERROR);
    EXPECT_EQ(memory.Free(block), block);
    EXPECT_EQ(memory.LastError(), platform::ERROR_INVALID_HANDLE);
    EXPECT_EQ(memory.Lock(block), nullptr);
    EXPECT_EQ(memory.LiveBlockCount(), 0u);
}

}  // namespace
}  // namespace mirabon

namespace mirabon {
namespace {

// A file that its owner keeps to themselves is a file that cannot be opened.
TEST(TextfileToClipboardFaults, UnreadableFileIsAnOpenFailure)
{
    TempDir dir;
    std::filesystem::permissions(dir.Path(), std::filesystem::perms::all);
    const std::string path = dir.File("private.txt");
    WriteBytes(path, kBoardText);
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    const int outcome = testing::RunUnprivileged([&path] {
        ScriptedClipboardSystem clipboard;
        platform::RecordingMessageHandler shown;
        const int code = TextfileToClipboard(path, clipboard);
        const bool reported = shown.Messages.size() == 1 &&
                              shown.Messages[0].Text == "ファイル\n" + path + "\nのオープンに失敗しました";
        return (code == result::kFileError ? 0 : 1) | (reported ? 0 : 2) | (clipboard.Calls.empty() ? 0 : 4);
    });
    EXPECT_EQ(outcome, 0) << "1: wrong code, 2: wrong message, 4: memory or clipboard touched";
}

// The name is used as the bytes given, whatever characters it holds.
TEST(TextfileToClipboardFaults, AwkwardNamesAreCopied)
{
    TempDir dir;
    for (const std::string& name : std::vector<std::string>{"with spaces.txt", "$(touch x)`y`.txt", "-leading.txt",
                                   "bad\xff\xfe.txt", "日本語.txt", std::string(255, 'n')}) {
        SCOPED_TRACE(name);
        const std::string path = dir.File(name);
        WriteBytes(path, kBoardText);
        ScriptedClipboardSystem clipboard;
        platform::RecordingMessageHandler shown;
        EXPECT_EQ(TextfileToClipboard(path, clipboard), result::kDone);
        EXPECT_EQ(clipboard.ClipboardText(), kBoardText);
        EXPECT_TRUE(shown.Messages.empty());
    }
}

}  // namespace
}  // namespace mirabon

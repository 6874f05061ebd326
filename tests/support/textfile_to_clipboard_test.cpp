// TextfileToClipboard against the scripted clipboard: the text it hands
// over, every stage's failure with its result code, the clipboard always
// closed again, and the two messages.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "common/temp_dir.h"
#include "common/unprivileged.h"
#include "common/worked_puzzle.h"
#include "platform/recording_messages.h"
#include "platform/scripted_clipboard.h"
#include "support/textfile_to_clipboard.h"

// The routine holds the file's bytes in memory from the nothrow new[]
// between measuring the file and reading it; this program replaces the
// array forms of new and delete so that a test can act at that moment, or
// refuse the memory.
namespace {
std::function<void()> onTextBuffer;
bool refuseTextBuffer = false;
}  // namespace

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    if (onTextBuffer)
        std::exchange(onTextBuffer, nullptr)();
    if (refuseTextBuffer)
        return nullptr;
    return std::malloc(size == 0 ? 1 : size);
}

void* operator new[](std::size_t size)
{
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

void operator delete[](void* memory) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}

namespace mirabon {
namespace {

using platform::ScriptedClipboard;
using testing::TempDir;
using testing::WriteBytes;
namespace result = clipboard_result;

const std::string kBoardText = testing::kWorkedPuzzleText;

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
    ScriptedClipboard clipboard;
};

// The file's bytes go over unchanged, CR LF included, up to the first NUL.
TEST_F(TextfileToClipboardTest, copiesTheBytesUpToTheFirstNul)
{
    const struct {
        const char* name;
        std::string content;
        std::string text;
    } cases[] = {
        {"board", kBoardText, kBoardText},
        {"empty file", "", ""},
        {"NUL inside", std::string("ab\0cd\r\n", 7), "ab"},
        {"bytes that are not UTF-8", "\xff\xfe\x81\x40", "\xff\xfe\x81\x40"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedClipboard fresh;
        fresh.Text = "earlier text";
        const std::string path = WriteFile(c.content);

        EXPECT_EQ(TextfileToClipboard(path, fresh), result::kDone);

        EXPECT_EQ(fresh.Calls, (std::vector<std::string>{"Open", "Empty", "SetText", "Close"}));
        EXPECT_EQ(fresh.Text, c.text);
        EXPECT_FALSE(fresh.IsOpen);
    }
    EXPECT_TRUE(messages.Messages.empty());
}

TEST_F(TextfileToClipboardTest, usesTheInstalledClipboardByDefault)
{
    EXPECT_EQ(TextfileToClipboard(WriteFile(kBoardText)), result::kDone);
    EXPECT_EQ(clipboard.Text, kBoardText);
}

enum class ClipboardAfter { Unchanged, Emptied, HoldsFile };

struct StageCase {
    const char* name;
    std::function<void(ScriptedClipboard&)> script;
    int expected;
    ClipboardAfter clipboardAfter;
};

// Each stage's failure gives its code, and the clipboard, once opened, is
// closed again (0x40 when the close fails).
TEST_F(TextfileToClipboardTest, reportsEachStage)
{
    using S = ScriptedClipboard;
    using After = ClipboardAfter;
    const std::vector<StageCase> cases = {
        {"done", [](S&) {}, 0, After::HoldsFile},
        {"memory refused", [](S&) { refuseTextBuffer = true; }, 1, After::Unchanged},
        {"clipboard busy 20 times", [](S& s) { s.OpenFailures = 20; }, 2, After::Unchanged},
        {"clipboard busy 19 times", [](S& s) { s.OpenFailures = 19; }, 0, After::HoldsFile},
        {"empty fails", [](S& s) { s.FailEmpty = true; }, 3, After::Unchanged},
        {"set fails", [](S& s) { s.FailSet = true; }, 4, After::Emptied},
        {"close fails after success", [](S& s) { s.FailClose = true; }, 0x40, After::HoldsFile},
        {"close fails after empty failure",
         [](S& s) {
             s.FailEmpty = true;
             s.FailClose = true;
         },
         0x43, After::Unchanged},
        {"close fails after set failure",
         [](S& s) {
             s.FailSet = true;
             s.FailClose = true;
         },
         0x44, After::Emptied},
    };
    const std::string path = WriteFile(kBoardText);
    const std::string earlierText = "earlier text";
    for (const StageCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedClipboard s;
        s.Text = earlierText;
        c.script(s);

        EXPECT_EQ(TextfileToClipboard(path, s), c.expected);
        refuseTextBuffer = false;

        const int stage = c.expected & ~result::kCloseFailedBit;
        const bool opened =
            stage == result::kDone || stage == result::kEmptyFailed || stage == result::kSetFailed;
        EXPECT_EQ(s.CountCalls("Close"), opened ? 1 : 0);
        EXPECT_EQ(s.IsOpen, (c.expected & result::kCloseFailedBit) != 0);
        switch (c.clipboardAfter) {
        case ClipboardAfter::Unchanged:
            EXPECT_EQ(s.Text, earlierText);
            break;
        case ClipboardAfter::Emptied:
            EXPECT_EQ(s.Text, std::nullopt);
            break;
        case ClipboardAfter::HoldsFile:
            EXPECT_EQ(s.Text, kBoardText);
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
    EXPECT_EQ(clipboard.CountCalls("Open"), 20);
    EXPECT_EQ(clipboard.CountCalls("Sleep(50)"), 20);
    EXPECT_EQ(clipboard.SleptMilliseconds, 1000u);
    EXPECT_EQ(clipboard.Calls.back(), "Sleep(50)");
}

// A path that cannot be opened shows the path on a line of its own, and the
// clipboard is not touched.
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
        ScriptedClipboard s;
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
// that lost bytes or vanished is a read error (the clipboard untouched); one
// that grew gives only the bytes measured.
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
        ScriptedClipboard s;
        platform::RecordingMessageHandler shown;
        onTextBuffer = c.change;

        EXPECT_EQ(TextfileToClipboard(path, s), c.expected);

        if (c.expected == result::kFileError) {
            ASSERT_EQ(shown.Messages.size(), 1u);
            EXPECT_EQ(shown.Messages[0].Text, "fread() error in TextfileToClipboard()");
            EXPECT_EQ(shown.Messages[0].Caption, "エラー");
            EXPECT_EQ(shown.Messages[0].Flags, platform::MB_ICONERROR);
            EXPECT_TRUE(s.Calls.empty());
        } else {
            EXPECT_TRUE(shown.Messages.empty());
            EXPECT_EQ(s.Text, kBoardText);
        }
        EXPECT_FALSE(onTextBuffer) << "the change was never made";
    }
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
        ScriptedClipboard clipboard;
        platform::RecordingMessageHandler shown;
        const int code = TextfileToClipboard(path, clipboard);
        const bool reported = shown.Messages.size() == 1 &&
                              shown.Messages[0].Text == "ファイル\n" + path + "\nのオープンに失敗しました";
        return (code == result::kFileError ? 0 : 1) | (reported ? 0 : 2) | (clipboard.Calls.empty() ? 0 : 4);
    });
    EXPECT_EQ(outcome, 0) << "1: wrong code, 2: wrong message, 4: clipboard touched";
}

// The name is used as the bytes given, whatever characters it holds.
TEST(TextfileToClipboardFaults, AwkwardNamesAreCopied)
{
    TempDir dir;
    for (const std::string& name :
         std::vector<std::string>{"with spaces.txt", "$(touch x)`y`.txt", "-leading.txt", "bad\xff\xfe.txt",
                                  "日本語.txt", std::string(255, 'n')}) {
        SCOPED_TRACE(name);
        const std::string path = dir.File(name);
        WriteBytes(path, kBoardText);
        ScriptedClipboard clipboard;
        platform::RecordingMessageHandler shown;
        EXPECT_EQ(TextfileToClipboard(path, clipboard), result::kDone);
        EXPECT_EQ(clipboard.Text, kBoardText);
        EXPECT_TRUE(shown.Messages.empty());
    }
}

}  // namespace
}  // namespace mirabon

// What the disk and stray files can do to a read or a write: the board and
// the user's existing files must come through.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/temp_dir.h"
#include "common/unprivileged.h"
#include "platform/recording_messages.h"
#include "puzzlefile/puzzle_text_file.h"

namespace mirabon {
namespace {

using testing::ReadBytes;
using testing::RunUnprivileged;
using testing::TempDir;
using testing::WriteBytes;

namespace fs = std::filesystem;

TBoard BoardWithOneDigit()
{
    TBoard board;
    board.Cells[CellIndex(2, 3)] = 8;
    return board;
}

void OpenForOthers(const TempDir& dir)
{
    fs::permissions(dir.Path(), fs::perms::all);
}

TEST(PuzzleFileFaults, UnreadableFileLeavesTheBoardUntouched)
{
    TempDir dir;
    OpenForOthers(dir);
    const std::string path = dir.File("secret.txt");
    WriteBytes(path, "1\t2\t3\n");
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);

    const int outcome = RunUnprivileged([&path] {
        TBoard board = BoardWithOneDigit();
        const bool read = TextfileToBoard(path, board);
        return (read ? 1 : 0) | (board.Cells == BoardWithOneDigit().Cells ? 0 : 2);
    });
    EXPECT_EQ(outcome, 0) << "1: the read claimed success, 2: the board changed";
}

TEST(PuzzleFileFaults, WriteIntoAReadOnlyDirectoryKeepsTheOldFile)
{
    TempDir dir;
    OpenForOthers(dir);
    const std::string path = dir.File("old.txt");
    const std::string old = "the user's puzzle\r\n";
    WriteBytes(path, old);
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0555), 0);

    const int outcome = RunUnprivileged([&path] {
        platform::RecordingMessageHandler messages;
        const bool written = BoardToTextfile(path, BoardWithOneDigit());
        const bool reported = messages.Messages.size() == 1 &&
                              messages.Messages[0].Text == "ファイルに出力できません";
        return (written ? 1 : 0) | (reported ? 0 : 2);
    });
    EXPECT_EQ(outcome, 0) << "1: the write claimed success, 2: no failure message";
    EXPECT_EQ(ReadBytes(path), old);
    ::chmod(dir.Path().c_str(), 0755);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

TEST(PuzzleFileFaults, FileRemovedBeforeTheReadIsAnOpenFailure)
{
    TempDir dir;
    const std::string path = dir.File("gone.txt");
    WriteBytes(path, "5\n");
    fs::remove(path);
    TBoard board = BoardWithOneDigit();
    EXPECT_FALSE(TextfileToBoard(path, board));
    EXPECT_EQ(board.Cells, BoardWithOneDigit().Cells);
}

long PeakResidentKilobytes()
{
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A huge file must neither take long nor take memory in proportion to its
// size: only the first nine lines, and of each only the first nine fields,
// can reach a cell, and of a field only the few bytes that decide its value.
TEST(PuzzleFileFaults, HugeFileOfDigitsAndTabsReadsWithBoundedMemory)
{
    TempDir dir;
    const std::string oneLine = dir.File("one line.txt");
    const std::string manyLines = dir.File("many lines.txt");
    const std::string oneField = dir.File("one field.txt");
    constexpr std::size_t kSize = 200u * 1024 * 1024;
    {
        const std::string chunk = [] {
            std::string text;
            for (int i = 0; i < 100000; ++i)
                text += "7\t";
            return text;
        }();
        const std::string zeros(chunk.size(), '0');
        std::ofstream single(oneLine, std::ios::binary);
        std::ofstream multiple(manyLines, std::ios::binary);
        std::ofstream field(oneField, std::ios::binary);
        field << ' ';
        for (std::size_t written = 0; written < kSize; written += chunk.size()) {
            single << chunk;
            multiple << chunk << '\n';
            field << zeros;
        }
        field << "6x" << zeros << "\t5\n";
    }
    const long before = PeakResidentKilobytes();

    TBoard board;
    ASSERT_TRUE(TextfileToBoard(oneLine, board));
    for (int column = 0; column < 9; ++column)
        EXPECT_EQ(board.Cells[static_cast<std::size_t>(CellIndex(column, 0))], 7);
    EXPECT_EQ(board.Cells[static_cast<std::size_t>(CellIndex(0, 1))], 0);

    ASSERT_TRUE(TextfileToBoard(manyLines, board));
    EXPECT_EQ(board.Cells[static_cast<std::size_t>(CellIndex(8, 8))], 7);

    ASSERT_TRUE(TextfileToBoard(oneField, board));
    EXPECT_EQ(board.Cells[static_cast<std::size_t>(CellIndex(0, 0))], 6);
    EXPECT_EQ(board.Cells[static_cast<std::size_t>(CellIndex(1, 0))], 5);

    EXPECT_LT(PeakResidentKilobytes() - before, 16 * 1024) << "kilobytes of peak growth";
}

}  // namespace
}  // namespace mirabon

namespace mirabon {
namespace {

class AwkwardFileName : public ::testing::TestWithParam<std::string> {};

// Names reach the system as the user's bytes: nothing in them is
// interpreted, and non-UTF-8 bytes and names at the length limit work.
TEST_P(AwkwardFileName, WritesAndReadsBack)
{
    TempDir dir;
    const std::string path = dir.File(GetParam());
    TBoard written = BoardWithOneDigit();
    ASSERT_TRUE(BoardToTextfile(path, written));
    EXPECT_EQ(ReadBytes(path).size(), kPuzzleTextSize);
    TBoard read;
    ASSERT_TRUE(TextfileToBoard(path, read));
    EXPECT_EQ(read.Cells, written.Cells);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

INSTANTIATE_TEST_SUITE_P(PuzzleFileFaults, AwkwardFileName,
                         ::testing::Values("with spaces.txt", "quote'and\"double.txt",
                                           "$(touch injected).txt", "`touch injected`.txt",
                                           "-leading-dash.txt", "--help", "bad\xff\xfe utf8.txt",
                                           "日本語の名前.txt", std::string(255, 'n')),
                         [](const auto& testParam) { return std::to_string(testParam.index); });

}  // namespace
}  // namespace mirabon

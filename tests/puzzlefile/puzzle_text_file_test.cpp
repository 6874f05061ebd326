/*
 * Checks how puzzle text becomes a board's cells and how a board becomes puzzle text. Each row of
 * a table of inputs is read three ways, from a file, from memory and one byte at a time, and all
 * three must give the same 81 cells in reading order. Other tests cover paths that must not be
 * read, the exact bytes written, and a round trip. The failure tests put a recording message
 * handler in place before they write, then check the returned value, the message and what is left
 * on disk.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/recording_messages.h"
#include "puzzlefile/puzzle_text_file.h"
#include "common/board_text.h"
#include "common/temp_dir.h"

namespace mirabon {
namespace {

using testing::ReadBytes;
using testing::ReadingOrder;
using testing::TempDir;
using testing::WriteBytes;

const std::string kEmpty(81, '0');

// Joins the rows and fills the rest with '0' up to 81 cells, so a case lists only the rows it
// needs. Each row must have nine characters, because a shorter one would shift every row after it.
std::string Rows(std::initializer_list<const char*> rows)
{
    std::string cells;
    for (const char* row : rows)
        cells += row;
    cells.resize(81, '0');
    return cells;
}

struct ReadCase {
    const char* name;
    std::string bytes;
    std::string cells;  // reading order, 0 = empty
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes, some of which run to thousands of characters.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

// Ends with a line end, which one case strips to show that the last cell still arrives.
const std::string kNineLines =
    "1\t2\t3\t4\t5\t6\t7\t8\t9\n4\t5\t6\t7\t8\t9\t1\t2\t3\n7\t8\t9\t1\t2\t3\t4\t5\t6\n"
    "2\t3\t4\t5\t6\t7\t8\t9\t1\n5\t6\t7\t8\t9\t1\t2\t3\t4\n8\t9\t1\t2\t3\t4\t5\t6\t7\n"
    "3\t4\t5\t6\t7\t8\t9\t1\t2\n6\t7\t8\t9\t1\t2\t3\t4\t5\n9\t1\t2\t3\t4\t5\t6\t7\t8\n";
const std::string kNineLinesCells =
    "123456789456789123789123456234567891567891234891234567345678912678912345912345678";

// Names become test names, so they must be unique and hold no spaces. The strings above must stay
// above, since they are initialized in order of definition. A mark followed by a digit is split
// into two literals, otherwise "\xBF5" would be read as one escape. The NUL case passes its
// length, 11, because the constructor would stop at the NUL. In the 32-bit case, 4294967301 is
// 2^32 + 5 and would turn into 5 if it wrapped.
const ReadCase kReadCases[] = {
    {"WorkedExample",
     std::string("5\t3\t\t\t7\r\n6\t\t\t1\t9\t5\r\n0\tx\t 8\t12\t-3\t+4\t4"),
     Rows({"530070000", "600195000", "008004400"})},
    {"EmptyFile", "", kEmpty},
    {"FewerThanNineLines", "1\n\t2\n", Rows({"100000000", "020000000"})},
    {"CrLfAndLfReadTheSame", "1\t2\r\n3\n", Rows({"120000000", "300000000"})},
    {"CrAnywhereIsDropped", "\r1\r\t\r2\r\n", Rows({"120000000"})},
    {"NineLinesWithoutFinalLineEndGiveAllCells", kNineLines.substr(0, kNineLines.size() - 1),
     kNineLinesCells},
    {"BlankFirstLineShiftsDown", "\n1\t2\n", Rows({"000000000", "120000000"})},
    {"TwoTabsGiveAnEmptyField", "1\t\t3\n", Rows({"103000000"})},
    {"LenientFieldsThatGiveFive", "5x\t05\t+5\t 5\t\v5\t\f5\n", Rows({"555555000"})},
    {"FieldsThatLeaveTheCellEmpty", "0\t10\t-5\tx5\t \t-0\t+\t9x9\n", Rows({"000000090"})},
    {"NumbersBeyond32BitsLeaveTheCellEmpty", "4294967301\t99999999999999999999\t2147483647\t-4294967291\t7\n",
     Rows({"000070000"})},
    {"LongFieldsKeepTheirValue",
     std::string(5000, '0') + "7\t" + std::string(5000, ' ') + "-" + std::string(5000, '0') + "\t+" +
         std::string(5000, '0') + "3" + std::string(5000, 'x') + "\t1" + std::string(20, '0') + "\t" +
         std::string(5000, 'd') + "\t" + std::string(5000, '0') + "2147483648\t" + std::string(5000, '0') +
         "2147483647\t0000000009" + std::string(5000, '9') + "\t" + std::string(5000, '0') + "\n",
     Rows({"703000000"})},
    {"LongLineIsOneRow", "1\t" + std::string(150, ' ') + "2\t3\n4\n", Rows({"123000000", "400000000"})},
    {"FieldsAfterTheNinthAreIgnored", "1\t1\t1\t1\t1\t1\t1\t1\t2\t3\t4\t5\n6\n", Rows({"111111112", "600000000"})},
    {"RowsAfterTheNinthAreIgnored", kNineLines + "5\t5\t5\n\n\n", kNineLinesCells},
    {"ControlZEndsTheInput", std::string("1\t2\n3\x1a\n4\t5\n"), Rows({"120000000", "300000000"})},
    {"NulEndsTheTextOfItsLine", std::string("1\t2\0\t3\t4\n5\n", 11), Rows({"120000000", "500000000"})},
    // A byte-order mark is skipped at the very start only; elsewhere, and
    // the beginning of one, is text that ends a field's number.
    {"ByteOrderMarkAtTheStartIsSkipped", "\xEF\xBB\xBF" "5\t3\r\n6\n", Rows({"530000000", "600000000"})},
    {"ByteOrderMarkAloneIsAnEmptyFile", "\xEF\xBB\xBF", kEmpty},
    {"ByteOrderMarkElsewhereIsText", "1\t\xEF\xBB\xBF" "2\t3\xEF\xBB\xBF\n\xEF\xBB\xBF" "4\t5\n",
     Rows({"103000000", "050000000"})},
    {"SecondByteOrderMarkIsText", "\xEF\xBB\xBF\xEF\xBB\xBF" "5\t3\n", Rows({"030000000"})},
    {"BeginningOfAMarkIsText", "\xEF\xBB" "5\t3\n\xEF", Rows({"030000000"})},
    {"MarkAfterBlanksIsText", " \xEF\xBB\xBF" "5\t3\n", Rows({"030000000"})},
};

class ReadTable : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadTable, FileBytesGiveCells)
{
    const ReadCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.File("puzzle.txt");
    WriteBytes(path, c.bytes);

    // Start from values that no read should produce by accident: leftover 9s reveal cells that
    // were not overwritten, while the selection and the pre-solve copy must come through
    // unchanged.
    Board board;
    board.Cells.fill(9);
    board.Mode = BoardMode::Solved;
    board.SelectedCell = {4, -2};
    board.PreSolveCopy.fill(3);
    ASSERT_TRUE(TextfileToBoard(path, board));
    EXPECT_EQ(ReadingOrder(board.Cells), c.cells);
    EXPECT_EQ(board.Mode, BoardMode::Editing);
    EXPECT_EQ(board.SelectedCell, (CellPosition{4, -2}));
    EXPECT_EQ(board.PreSolveCopy[40], 3);

    CellArray fromMemory{};
    TextToCells(c.bytes, fromMemory);
    EXPECT_EQ(ReadingOrder(fromMemory), c.cells);

    // Byte by byte: a field, a line end or a mark split between pieces.
    CellArray inPieces{};
    PuzzleTextReader reader(inPieces);
    for (std::size_t at = 0; at < c.bytes.size() && !reader.Done(); ++at)
        reader.Feed(std::string_view(c.bytes).substr(at, 1));
    // When the text has no final line end, as after the last 4 of WorkedExample, no fed byte shows
    // that the field is over; only this call does. For an empty file it is the only call after
    // construction.
    reader.Finish();
    EXPECT_EQ(ReadingOrder(inPieces), c.cells) << "read byte by byte";
}

INSTANTIATE_TEST_SUITE_P(PuzzleTextFile, ReadTable, ::testing::ValuesIn(kReadCases),
                         [](const auto& testParam) { return std::string(testParam.param.name); });

class UnopenablePath : public ::testing::TestWithParam<const char*> {};

// Only a regular file is read; anything else leaves the board exactly as it was.
TEST_P(UnopenablePath, LeavesTheBoardUntouched)
{
    TempDir dir;
    const std::string kind = GetParam();
    std::string path = dir.File("target");
    // Nothing is created here, so the path names a file that does not exist.
    if (kind == "missing") {
    } else if (kind == "directory") {
        std::filesystem::create_directory(path);
    } else if (kind == "fifo") {
        // Opening a FIFO for reading normally blocks until a writer appears, so a reader that did
        // not guard against this would hang here instead of failing.
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    } else if (kind == "device") {
        // This device never reports an end of file, so reading it to the end would not finish.
        path = "/dev/zero";
    } else if (kind == "empty path") {
        path.clear();
    }
    Board board;
    board.Cells[7] = 5;
    // A successful read sets Editing, so Solved shows whether the mode was touched.
    board.Mode = BoardMode::Solved;
    const Board before = board;
    EXPECT_FALSE(TextfileToBoard(path, board));
    EXPECT_EQ(board.Cells, before.Cells);
    EXPECT_EQ(board.Mode, BoardMode::Solved);
}

INSTANTIATE_TEST_SUITE_P(PuzzleTextFile, UnopenablePath,
                         ::testing::Values("missing", "directory", "fifo", "device", "empty path"),
                         [](const auto& testParam) {
                             std::string name = testParam.param;
                             // Test names may not contain spaces, so "empty path" becomes
                             // "emptypath".
                             std::erase(name, ' ');
                             return name;
                         });

Board WorkedExampleBoard()
{
    Board board;
    TextToCells("5\t3\t\t\t7\r\n6\t\t\t1\t9\t5\r\n0\tx\t 8\t12\t-3\t+4\t4", board.Cells);
    return board;
}

TEST(PuzzleTextFile, WritesNineCrLfLinesOf171Bytes)
{
    TempDir dir;
    const std::string path = dir.File("out.txt");
    ASSERT_TRUE(BoardToTextfile(path, WorkedExampleBoard()));
    const std::string bytes = ReadBytes(path);
    ASSERT_EQ(bytes.size(), kPuzzleTextSize);
    // A line is 9 digits, 8 tabs and CR LF, 19 bytes, so the file has 9 * 19 = 171. The first two
    // lines fill bytes 0 to 37 and the ninth starts at 8 * 19 = 152. Empty cells are written as 0,
    // not left blank.
    EXPECT_EQ(bytes.substr(0, 38), "5\t3\t0\t0\t7\t0\t0\t0\t0\r\n6\t0\t0\t1\t9\t5\t0\t0\t0\r\n");
    EXPECT_EQ(bytes.substr(152), "0\t0\t0\t0\t0\t0\t0\t0\t0\r\n");
    EXPECT_EQ(CellsToText(Board{}.Cells).size(), kPuzzleTextSize);
}

TEST(PuzzleTextFile, WriteThenReadGivesTheSameCells)
{
    TempDir dir;
    const std::string path = dir.File("round trip.txt");
    Board written;
    // The values run 0, 7, 4, 1, 8, 5, 2, 9, 6, 3 and repeat, so each digit from 0 to 9 occurs.
    // Ten does not divide evenly into rows of nine, so a shifted or swapped row would show.
    for (int i = 0; i < kCellCount; ++i)
        written.Cells[static_cast<std::size_t>(i)] = (i * 7) % 10;
    ASSERT_TRUE(BoardToTextfile(path, written));
    Board read;
    read.Mode = BoardMode::Unsolved;
    ASSERT_TRUE(TextfileToBoard(path, read));
    EXPECT_EQ(read.Cells, written.Cells);
    EXPECT_EQ(read.Mode, BoardMode::Editing);
}

void ExpectWriteFailureMessage(const platform::RecordingMessageHandler& messages)
{
    // An ASSERT here leaves only this helper, not the calling test, but it does keep the lines
    // below from indexing an empty list.
    ASSERT_EQ(messages.Messages.size(), 1u);
    EXPECT_EQ(messages.Messages[0].Text, "ファイルに出力できません");
    EXPECT_EQ(messages.Messages[0].Caption, "ファイルオープン　エラー");
    EXPECT_EQ(messages.Messages[0].Flags, platform::MB_ICONERROR);
}

TEST(PuzzleTextFile, WriteToAFullDeviceIsReported)
{
    platform::RecordingMessageHandler messages;
    // This device opens normally and fails each write with "no space left", so the error comes
    // after the open has succeeded.
    EXPECT_FALSE(BoardToTextfile("/dev/full", WorkedExampleBoard()));
    ExpectWriteFailureMessage(messages);
}

TEST(PuzzleTextFile, WriteToADirectoryOrAMissingFolderIsReported)
{
    TempDir dir;
    for (const std::string& path : {dir.Path().string(), dir.File("no such folder/out.txt")}) {
        // A new handler for each path keeps the expected count at exactly one message.
        platform::RecordingMessageHandler messages;
        EXPECT_FALSE(BoardToTextfile(path, WorkedExampleBoard())) << path;
        ExpectWriteFailureMessage(messages);
    }
    // Neither the missing folder nor a temporary file may have been created.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

// A write that fails half way (here: the file size limit) must leave the old
// file byte for byte as it was, and no temporary or half-written new file
// behind.
TEST(PuzzleTextFile, FailedOverwriteKeepsTheOldFile)
{
    TempDir dir;
    const std::string path = dir.File("keep.txt");
    const std::string old = "the user's old puzzle\n";
    WriteBytes(path, old);

    platform::RecordingMessageHandler messages;
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit limited = saved;
    // 100 bytes is less than the 171 to be written, so the output cannot be completed. Only the
    // soft limit is lowered, which lets the process raise it again without privileges.
    limited.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    // SIGXFSZ keeps its default action: the writer must not die by it.
    const bool written = BoardToTextfile(path, WorkedExampleBoard());
    const bool writtenNew = BoardToTextfile(dir.File("new.txt"), WorkedExampleBoard());
    ::setrlimit(RLIMIT_FSIZE, &saved);

    // Checks wait until the limit is restored, because it applies to the whole process and an
    // early return would leave it on for later tests.
    EXPECT_FALSE(written);
    EXPECT_FALSE(writtenNew);
    ASSERT_EQ(messages.Messages.size(), 2u);
    // Both writes reported a failure, but the helper expects a single message, so the second is
    // dropped and the first is checked.
    messages.Messages.pop_back();
    ExpectWriteFailureMessage(messages);
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(PuzzleTextFile, OverwriteKeepsPermissionsAndFollowsSymbolicLinks)
{
    TempDir dir;
    const std::string target = dir.File("target.txt");
    const std::string link = dir.File("link.txt");
    WriteBytes(target, "old");
    // With the common umask 022 a newly created file would get 0644, so 0640 shows whether the old
    // permissions were carried over.
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    std::filesystem::create_symlink(target, link);

    ASSERT_TRUE(BoardToTextfile(link, WorkedExampleBoard()));
    // Replacing the link itself with a regular file would fail here, even if the contents were
    // right.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadBytes(target), CellsToText(WorkedExampleBoard().Cells));
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // The mask removes the file type bits that st_mode also holds.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

}  // namespace
}  // namespace mirabon

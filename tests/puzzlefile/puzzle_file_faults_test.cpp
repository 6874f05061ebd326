// What the disk and stray files can do to a read or a write: the board and
// the user's existing files must come through.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>

#include "common/temp_dir.h"
#include "common/unprivileged.h"
#include "platform/recording_messages.h"
#include "puzzlefile/atomic_file.h"
#include "puzzlefile/puzzle_text_file.h"

namespace mirabon {
namespace {

using testing::ReadBytes;
using testing::RunUnprivileged;
using testing::TempDir;
using testing::WriteBytes;

namespace fs = std::filesystem;

// CellIndex takes the column first, so the 8 stands in column 2 of row 3, both counted from 0.
// Each call builds a new board, so a test can compare with a fresh copy.
Board BoardWithOneDigit()
{
    Board board;
    board.Cells[CellIndex(2, 3)] = 8;
    return board;
}

// When the tests run as root, the reader is another user. Without access to the folder the open
// would fail there, and the file's own mode would not be tested.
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

    // The bits tell the failures apart, and 3 means both. The read runs unprivileged because root
    // may open a file of mode 0.
    const int outcome = RunUnprivileged([&path] {
        Board board = BoardWithOneDigit();
        const bool read = TextfileToBoard(path, board);
        return (read ? 1 : 0) | (board.Cells == BoardWithOneDigit().Cells ? 0 : 2);
    });
    EXPECT_EQ(outcome, 0) << "1: the read claimed success, 2: the board changed";
}

std::size_t EntriesIn(const TempDir& dir)
{
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()));
}

// The word struct is needed, since the function stat hides the type of the same name. The call
// follows symbolic links, so a link gives its target's data.
struct stat StatOf(const std::string& path)
{
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info;
}

// Who may write a file is decided as for any program that opens it for
// writing: the file's permission bits, not the folder's. The writer runs as
// an ordinary user ("nobody" when the tests run as root).
struct PermissionCase {
    const char* name;
    mode_t folderMode;
    mode_t fileMode;
    bool fileOfAnother;  // owned by root; needs the tests to run as root
    bool written;
};

void PrintTo(const PermissionCase& c, std::ostream* os) { *os << c.name; }

class WritePermission : public ::testing::TestWithParam<PermissionCase> {};

TEST_P(WritePermission, WritesExactlyWhenTheFileCouldBeOpenedForWriting)
{
    const PermissionCase& c = GetParam();
    const bool root = ::geteuid() == 0;
    if (c.fileOfAnother && !root)
        GTEST_SKIP() << "needs root to make a file of another user";
    TempDir dir;
    const std::string path = dir.File("puzzle.txt");
    const std::string old = "the user's puzzle\r\n";
    WriteBytes(path, old);
    // As root the file goes to nobody, who will write it, or stays with root for the cases of
    // another owner. Without this the 0640 file would be closed to the writer. An ordinary user
    // already owns the file.
    if (root) {
        const uid_t owner = c.fileOfAnother ? 0 : testing::kNobody;
        ASSERT_EQ(::chown(path.c_str(), owner, owner), 0);
    }
    ASSERT_EQ(::chmod(path.c_str(), c.fileMode), 0);
    ASSERT_EQ(::chmod(dir.Path().c_str(), c.folderMode), 0);
    const struct stat before = StatOf(path);

    // Two results can pass: 1, written with no matching message, or 2, refused with exactly the
    // one expected message. A silent failure gives 0 and a success that also reports gives 3, and
    // both fail the comparison below.
    const int outcome = RunUnprivileged([&path] {
        platform::RecordingMessageHandler messages;
        const bool written = BoardToTextfile(path, BoardWithOneDigit());
        const bool reported = messages.Messages.size() == 1 &&
                              messages.Messages[0].Text == "ファイルに出力できません";
        return (written ? 1 : 0) | (reported ? 2 : 0);
    });
    EXPECT_EQ(outcome, c.written ? 1 : 2) << "1: written, 2: the failure message";
    EXPECT_EQ(ReadBytes(path), c.written ? CellsToText(BoardWithOneDigit().Cells) : old);
    const struct stat after = StatOf(path);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode, before.st_mode);
    ::chmod(dir.Path().c_str(), 0700);
    // The folder gets mode 0700 back first, since an ordinary user could not remove the file from
    // a folder of mode 0555.
    EXPECT_EQ(EntriesIn(dir), 1u) << "no temporary file stays";
}

// The cases separate writing into the file from replacing it by a rename. A 0666 file in a 0555
// folder can be opened but not replaced; a 0444 file in a 0777 folder could be replaced but must
// be refused. The sticky folder holds a root-owned file that others may write but not rename over.
INSTANTIATE_TEST_SUITE_P(
    PuzzleFileFaults, WritePermission,
    ::testing::Values(PermissionCase{"ReadOnlyFileInAWritableFolder", 0777, 0444, false, false},
                      PermissionCase{"ReadOnlyFileInAReadOnlyFolder", 0555, 0444, false, false},
                      PermissionCase{"WritableFileInAReadOnlyFolder", 0555, 0666, false, true},
                      PermissionCase{"OwnFileInAWritableFolder", 0777, 0640, false, true},
                      PermissionCase{"WritableFileOfAnother", 0777, 0666, true, true},
                      PermissionCase{"WritableFileInAStickyFolderOfAnother", 01777, 0666, true, true},
                      PermissionCase{"ReadOnlyFileOfAnother", 0777, 0644, true, false}),
    [](const auto& testParam) { return std::string(testParam.param.name); });

// A write updates the file itself: another name of it sees the new board,
// a link stays a link, and its owner stays.
TEST(PuzzleFileFaults, TheWrittenFileStaysTheSameFile)
{
    TempDir dir;
    const std::string board = CellsToText(BoardWithOneDigit().Cells);
    {
        SCOPED_TRACE("a second hard link");
        const std::string path = dir.File("hard.txt");
        const std::string other = dir.File("other name.txt");
        WriteBytes(path, "old");
        ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
        // A replacement by rename would give the path a new inode, leave "old" under the other
        // name and lower the link count to 1, so each of the three checks after the write would
        // show it.
        const ino_t inode = StatOf(path).st_ino;
        ASSERT_TRUE(BoardToTextfile(path, BoardWithOneDigit()));
        EXPECT_EQ(ReadBytes(other), board);
        EXPECT_EQ(StatOf(path).st_ino, inode);
        EXPECT_EQ(StatOf(path).st_nlink, 2u);
    }
    {
        SCOPED_TRACE("a dangling symbolic link, relative");
        const std::string link = dir.File("dangling link.txt");
        // The target is relative, so it resolves from the link's own folder. The write has to
        // create it there and not put a plain file in place of the link.
        fs::create_symlink("made by the write.txt", link);
        ASSERT_TRUE(BoardToTextfile(link, BoardWithOneDigit()));
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(ReadBytes(dir.File("made by the write.txt")), board);
    }
    if (::geteuid() == 0) {
        SCOPED_TRACE("root writing a user's file");
        const std::string path = dir.File("users.txt");
        WriteBytes(path, "old");
        ASSERT_EQ(::chown(path.c_str(), testing::kNobody, testing::kNobody), 0);
        ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
        ASSERT_TRUE(BoardToTextfile(path, BoardWithOneDigit()));
        EXPECT_EQ(ReadBytes(path), board);
        EXPECT_EQ(StatOf(path).st_uid, testing::kNobody);
        EXPECT_EQ(StatOf(path).st_gid, testing::kNobody);
        EXPECT_EQ(StatOf(path).st_mode & 07777, 0600u);
    }
    // hard.txt, "other name.txt", the link and the file made through it are 4 entries; users.txt
    // is the fifth and exists only when the tests run as root.
    EXPECT_EQ(EntriesIn(dir), 5u - (::geteuid() == 0 ? 0 : 1)) << "no temporary file stays";
}

// Runs the check in a child that SIGALRM ends after `seconds`; the check's
// result, or 128 + the signal that ended the child.
int RunInChild(const std::function<int()>& check, unsigned seconds)
{
    // A hang or a deadly signal ends the child alone, and the parent reads the cause from its
    // status. An exit status keeps only 8 bits, so a check has to return a value from 0 to 255.
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(seconds);
        ::_exit(check());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return -1;
    // On Linux SIGALRM is 14 and SIGPIPE is 13, which gives the 142 and 141 named in the failure
    // messages below.
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

// A FIFO whose reader takes nothing: the write fails at once with the
// message instead of waiting for the reader (or dying when it goes).
TEST(PuzzleFileFaults, WriteToAStalledFifoFailsWithoutBlocking)
{
    TempDir dir;
    const std::string fifo = dir.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // The reader has to be open before this, since a non-blocking open for writing fails on a FIFO
    // that has none.
    const int filler = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(filler, 0);
    const std::string block(4096, 'x');
    // Ends when the FIFO is full, as a non-blocking write then returns -1 instead of waiting. The
    // data stays after the filler closes, because the reader is still open.
    while (::write(filler, block.data(), block.size()) > 0) {
    }
    ::close(filler);

    const int outcome = RunInChild(
        [&fifo] {
            platform::RecordingMessageHandler messages;
            const bool written = BoardToTextfile(fifo, BoardWithOneDigit());
            return (written ? 1 : 0) | (messages.Messages.size() == 1 ? 0 : 2);
        },
        10);
    ::close(reader);
    EXPECT_EQ(outcome, 0) << "1: claimed written, 2: no message, 142: blocked, 141: SIGPIPE";
}

TEST(PuzzleFileFaults, WriteToAPipeWithoutReaderFailsWithoutSignal)
{
    const int outcome = RunInChild(
        [] {
            int ends[2];
            if (::pipe(ends) != 0)
                return 9;
            ::close(ends[0]);
            const bool written = WriteToDescriptor(ends[1], "board");
            // Kept at once, before the signal calls below can change errno.
            const int error = errno;
            sigset_t pending, blocked;
            ::sigpending(&pending);
            ::pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
            // With a null set, pthread_sigmask changes nothing and only reports the current mask.
            // Bit 4 thus shows a SIGPIPE that was held back but not consumed, and bit 8 a mask
            // that still blocks it after the write.
            return (written ? 1 : 0) | (error == EPIPE ? 0 : 2) | (::sigismember(&pending, SIGPIPE) ? 4 : 0) |
                   (::sigismember(&blocked, SIGPIPE) ? 8 : 0);
        },
        10);
    EXPECT_EQ(outcome, 0) << "1: claimed written, 2: not EPIPE, 4: SIGPIPE left pending, 8: left blocked, "
                             "141: killed by SIGPIPE";
}

// A NUL byte (from a damaged settings file) must not cut the name short.
TEST(PuzzleFileFaults, PathWithANulByteIsRefused)
{
    TempDir dir;
    // Built from a count and a character, since appending the literal "\0" would add nothing.
    const std::string path = dir.File("cut") + std::string(1, '\0') + "rest.txt";
    platform::RecordingMessageHandler messages;
    EXPECT_FALSE(BoardToTextfile(path, BoardWithOneDigit()));
    EXPECT_EQ(messages.Messages.size(), 1u);
    EXPECT_EQ(EntriesIn(dir), 0u);

    // A file under the shortened name now exists and holds a digit, so a read that stopped at the
    // NUL would succeed and put a 5 on the board.
    WriteBytes(dir.File("cut"), "5\n");
    Board board;
    EXPECT_FALSE(TextfileToBoard(path, board));
    EXPECT_EQ(board.Cells, Board{}.Cells);
}

TEST(PuzzleFileFaults, FileRemovedBeforeTheReadIsAnOpenFailure)
{
    TempDir dir;
    const std::string path = dir.File("gone.txt");
    WriteBytes(path, "5\n");
    fs::remove(path);
    Board board = BoardWithOneDigit();
    EXPECT_FALSE(TextfileToBoard(path, board));
    EXPECT_EQ(board.Cells, BoardWithOneDigit().Cells);
}

// ru_maxrss is a high-water mark that never falls, in kilobytes on Linux. The first value
// therefore has to be taken after the test's own large work, here the writing of the files.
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
        // This field is a blank, over 200 million zeros, "6x" and more zeros. It must read as 6,
        // and the 5 after the TAB shows that the reader still finds the next field behind all
        // that.
        field << ' ';
        for (std::size_t written = 0; written < kSize; written += chunk.size()) {
            single << chunk;
            multiple << chunk << '\n';
            field << zeros;
        }
        field << "6x" << zeros << "\t5\n";
    }
    const long before = PeakResidentKilobytes();

    Board board;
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
    Board written = BoardWithOneDigit();
    ASSERT_TRUE(BoardToTextfile(path, written));
    EXPECT_EQ(ReadBytes(path).size(), kPuzzleTextSize);
    Board read;
    ASSERT_TRUE(TextfileToBoard(path, read));
    EXPECT_EQ(read.Cells, written.Cells);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

// Tests are named by index, as gtest allows only letters, digits and underscores in names. The
// last value has 255 bytes, the limit for one name on common Linux file systems, so a temporary
// name made by appending to it would be too long.
INSTANTIATE_TEST_SUITE_P(PuzzleFileFaults, AwkwardFileName,
                         ::testing::Values("with spaces.txt", "quote'and\"double.txt",
                                           "$(touch injected).txt", "`touch injected`.txt",
                                           "-leading-dash.txt", "--help", "bad\xff\xfe utf8.txt",
                                           "日本語の名前.txt", std::string(255, 'n')),
                         [](const auto& testParam) { return std::to_string(testParam.index); });

}  // namespace
}  // namespace mirabon

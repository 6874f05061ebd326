// Runs the built mirabon-solve on the fixtures of tests/cli/data.
//   puzzles.txt  line form: unique, several solutions, duplicate givens,
//                no completion, a short line, a bad character, and the first
//                puzzle again with 0 for empty cells and a CR LF line end
//   one.txt      line form: the puzzle with several solutions
//   board.txt    the first puzzle in the text format, with lenient fields
//                (" 5", "+1", "08", "8x", "0", blank) and no final line end
//   worked-example.txt  the text format's worked example (read whole, its
//                last row holds 4 twice)

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <chrono>
#include <filesystem>
#include <functional>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "common/temp_dir.h"
#include "common/unprivileged.h"
#include "common/worked_puzzle.h"

namespace {

using mirabon::testing::ReadBytes;
using mirabon::testing::RunUnprivileged;
using mirabon::testing::TempDir;
using mirabon::testing::WriteBytes;

constexpr const char* kUnique = mirabon::testing::kWorkedSolution;
// The first completion in the solver's search order of one.txt's puzzle.
constexpr char kSeveral[] = "842167359195382674376954821513426798689571243427893165738245916251639487964718532";
constexpr const char* kUniquePuzzle = mirabon::testing::kWorkedPuzzle;
constexpr char kSeveralPuzzle[] =
    "8.........95.......76.........426798...571243...893165......916....3.487....1.532";
// A puzzle that takes the solver tens of microseconds.
constexpr char kHardPuzzle[] =
    "8..........36......7..9.2...5...7.......457.....1...3...1....68..85...1..9....4..";
constexpr char kHard[] = "812753649943682175675491283154237896369845721287169534521974368438526917796318452";
constexpr char kUniqueAsText[] =
    "5\t3\t4\t6\t7\t8\t9\t1\t2\r\n6\t7\t2\t1\t9\t5\t3\t4\t8\r\n1\t9\t8\t3\t4\t2\t5\t6\t7\r\n"
    "8\t5\t9\t7\t6\t1\t4\t2\t3\r\n4\t2\t6\t8\t5\t3\t7\t9\t1\r\n7\t1\t3\t9\t2\t4\t8\t5\t6\r\n"
    "9\t6\t1\t5\t3\t7\t2\t8\t4\r\n2\t8\t7\t4\t1\t9\t6\t3\t5\r\n3\t4\t5\t2\t8\t6\t1\t7\t9\r\n";
constexpr const char* kUniquePuzzleAsText = mirabon::testing::kWorkedPuzzleText;
// 17 givens with one completion, but the 2 at r7c7 changed into a 5: no
// completion, and these five givens alone already have none.
constexpr char kNoSolutionPuzzle[] =
    "000000010400000000020000000000050407008000300001090000300400500050100000000806000";
constexpr char kNoSolutionCore[] = "core r4c5=5 r7c7=5 r8c2=5 r9c4=8 r9c6=6";

std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

struct SolverRun {
    int status;
    std::string out;
    std::string err;
};

std::string Quoted(const std::string& arg)
{
    std::string quoted = "'";
    for (const char ch : arg)
        quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return quoted + "'";
}

// Runs mirabon-solve in the fixture directory with the arguments and input.
SolverRun RunSolver(const std::vector<std::string>& args, const std::string& input)
{
    const TempDir temp;
    WriteBytes(temp.File("in"), input);
    std::string command = "cd " + Quoted(CLI_DATA_DIR) + " && " + Quoted(MIRABON_SOLVE);
    for (const std::string& arg : args)
        command += " " + Quoted(arg);
    command += " <" + Quoted(temp.File("in")) + " >" + Quoted(temp.File("out")) + " 2>" + Quoted(temp.File("err"));
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadBytes(temp.File("out")), ReadBytes(temp.File("err"))};
}

struct CliCase {
    const char* name;
    std::vector<std::string> args;
    std::string input;     // standard input
    std::string out;       // the whole standard output
    int status;
    std::vector<std::string> errHas;  // texts standard error must hold; none: it stays empty
};

void PrintTo(const CliCase& c, std::ostream* os) { *os << c.name; }

const std::vector<CliCase>& Cases()
{
    static const std::vector<CliCase> cases = {
        {"LineFormGivesOneLinePerPuzzleInOrder", {"puzzles.txt"}, "",
         Lines({kUnique, kSeveral, "InvalidGivens", "NoSolution", "Malformed", "Malformed", kUnique}), 1,
         {"puzzles.txt:5: the line has 80 characters instead of 81",
          "puzzles.txt:6: the line has \"x\" at position 11"}},
        {"CountFollowsEachLine", {"--count", "puzzles.txt"}, "",
         Lines({std::string(kUnique) + " 1", std::string(kSeveral) + " 2+", "InvalidGivens 0", "NoSolution 0",
                "Malformed", "Malformed", std::string(kUnique) + " 1"}),
         1, {"puzzles.txt:5:", "puzzles.txt:6:"}},
        {"ExplainFollowsEachAnswer", {"--explain", "puzzles.txt"}, "",
         Lines({kUnique, "unique", kSeveral, "several", "InvalidGivens", "clash r1c1 r1c2", "NoSolution",
                "core r1c1=1 r1c2=2 r1c3=3 r1c4=4 r1c5=5 r1c6=6 r1c7=7 r1c8=8 r6c9=9", "Malformed", "Malformed",
                kUnique, "unique"}),
         1, {"puzzles.txt:5:", "puzzles.txt:6:"}},
        {"ExplainComesAfterTheCountAndTheTextBoard", {"--text", "--count", "--explain", "-"},
         Lines({kNoSolutionPuzzle, kUniquePuzzle}),
         std::string("NoSolution 0\n") + kNoSolutionCore + "\n" + kUniqueAsText + "1\nunique\n", 1, {}},
        {"StandardInputWhenNoFileIsNamed", {}, Lines({kSeveralPuzzle, kUniquePuzzle}),
         Lines({kSeveral, kUnique}), 0, {}},
        {"DashReadsStandardInputInItsPlace", {"one.txt", "-", "one.txt"}, Lines({kUniquePuzzle}),
         Lines({kSeveral, kUnique, kSeveral}), 0, {}},
        {"LastLineWithoutLineEndIsAPuzzle", {}, std::string(kUniquePuzzle), Lines({kUnique}), 0, {}},
        {"EmptyInputHasNoPuzzle", {}, "", "", 0, {}},
        {"TextFormatIsReadLikeTheWindowReadsIt", {"board.txt"}, "", Lines({kUnique}), 0, {}},
        // An editor's byte-order mark before either form is no part of it.
        {"ByteOrderMarkBeforePuzzleLines", {}, "\xEF\xBB\xBF" + Lines({kUniquePuzzle, kSeveralPuzzle}),
         Lines({kUnique, kSeveral}), 0, {}},
        {"ByteOrderMarkBeforeABoard", {"--convert"}, std::string("\xEF\xBB\xBF") + kUniquePuzzleAsText,
         Lines({kUniquePuzzle}), 0, {}},
        {"TextFormatReadsTheLastFieldWithoutLineEnd", {"--count", "worked-example.txt"}, "",
         Lines({"InvalidGivens 0"}), 1, {}},
        {"TextOutputIsTheWindowsFileForm", {"--text", "one.txt", "board.txt"}, "",
         std::string(
             "8\t4\t2\t1\t6\t7\t3\t5\t9\r\n1\t9\t5\t3\t8\t2\t6\t7\t4\r\n3\t7\t6\t9\t5\t4\t8\t2\t1\r\n"
             "5\t1\t3\t4\t2\t6\t7\t9\t8\r\n6\t8\t9\t5\t7\t1\t2\t4\t3\r\n4\t2\t7\t8\t9\t3\t1\t6\t5\r\n"
             "7\t3\t8\t2\t4\t5\t9\t1\t6\r\n2\t5\t1\t6\t3\t9\t4\t8\t7\r\n9\t6\t4\t7\t1\t8\t5\t3\t2\r\n") +
             kUniqueAsText,
         0, {}},
        {"TextOutputWithCountAndFailures", {"--text", "--count", "-"}, Lines({"11" + std::string(79, '.'), kUniquePuzzle}),
         std::string("InvalidGivens 0\n") + kUniqueAsText + "1\n", 1, {}},
        {"ConvertTextToLine", {"--convert", "board.txt"}, "", Lines({kUniquePuzzle}), 0, {}},
        {"ConvertLineToText", {"--convert", "--text"}, Lines({std::string(kUniquePuzzle)}),
         kUniquePuzzleAsText, 0, {}},
        {"ConvertKeepsMalformedLinesAligned", {"--convert", "puzzles.txt"}, "",
         Lines({kUniquePuzzle, kSeveralPuzzle, "11" + std::string(79, '.'),
                "12345678" + std::string(45, '.') + "9" + std::string(27, '.'), "Malformed", "Malformed",
                kUniquePuzzle}),
         1, {"puzzles.txt:5:", "puzzles.txt:6:"}},
        {"FormatLineForcesTheLineForm", {"--format", "line", "board.txt"}, "",
         Lines(std::vector<std::string>(9, "Malformed")), 1, {"board.txt:1:", "board.txt:9:"}},
        // The whole line is field 0 of row 0, read as the number 8.
        {"FormatTextForcesTheTextForm", {"--format=text", "--convert", "one.txt"}, "",
         Lines({"8" + std::string(80, '.')}), 0, {}},
        {"UnreadableFileIsReportedAndTheRestSolved", {"missing.txt", "one.txt", "."}, "", Lines({kSeveral}), 2,
         {"cannot read missing.txt", "cannot read ."}},
        {"CommentAfterTheCellsEvenWithATab", {},
         std::string(kUniquePuzzle) + "\t#1 easy\r\n" + kSeveralPuzzle + "\t#2\n" + kUniquePuzzle + " x\ty\n",
         Lines({kUnique, kSeveral, kUnique}), 0, {}},
        {"LineLongerThanAnyPuzzleIsMalformed", {}, std::string(100000, '1') + "\n" + kUniquePuzzle,
         Lines({"Malformed", kUnique}), 1, {"(standard input):1: the line has 100000 characters instead of 81"}},
        {"TabTextWithoutNumbersIsReadAsLines", {}, "name\tvalue\nfirst\tsecond\n", Lines({"Malformed", "Malformed"}),
         1, {"(standard input):1: the line has 4 characters", "(standard input):2:"}},
        {"BinaryFileIsNeitherForm", {"/bin/ls"}, "", Lines({"Malformed"}), 1,
         {"/bin/ls: neither puzzle lines nor a board in the puzzle text format"}},
        {"EndlessZerosAreNeitherForm", {"/dev/zero", "one.txt"}, "", Lines({"Malformed", kSeveral}), 1,
         {"/dev/zero: neither"}},
        {"UnknownOption", {"--fast"}, "", "", 2, {"mirabon-solve: unrecognized option '--fast'", "Try 'mirabon-solve --help'"}},
        {"UnknownShortOptionIsNamed", {"-xj"}, "", "", 2, {"mirabon-solve: invalid option -- 'x'"}},
        {"OptionTakesNoValue", {"--text=foo"}, "", "", 2, {"mirabon-solve: option '--text' doesn't allow an argument"}},
        {"AmbiguousAbbreviation", {"--co", "one.txt"}, "", "", 2,
         {"mirabon-solve: option '--co' is ambiguous; possibilities: '--count' '--convert'"}},
        {"UniqueAbbreviation", {"--cou", "one.txt"}, "", Lines({std::string(kSeveral) + " 2+"}), 0, {}},
        {"JobsNeedsAPositiveNumber", {"--jobs", "0"}, "", "", 2, {"--jobs takes"}},
        {"JobsNeedsAValue", {"--jobs"}, "", "", 2, {"mirabon-solve: option '--jobs' requires an argument"}},
        {"FormatNeedsTextOrLine", {"--format", "csv"}, "", "", 2, {"--format takes text or line"}},
        {"Version", {"--version"}, "", std::string("mirabon-solve ") + MIRABON_VERSION + "\n", 0, {}},
    };
    return cases;
}

class MirabonSolve : public ::testing::TestWithParam<CliCase> {};

TEST_P(MirabonSolve, WritesTheExpectedOutputAndStatus)
{
    const CliCase& c = GetParam();
    const SolverRun run = RunSolver(c.args, c.input);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.status, c.status);
    if (c.errHas.empty()) {
        EXPECT_EQ(run.err, "");
    }
    for (const std::string& part : c.errHas)
        EXPECT_NE(run.err.find(part), std::string::npos) << "standard error: " << run.err;
}

INSTANTIATE_TEST_SUITE_P(Cli, MirabonSolve, ::testing::ValuesIn(Cases()),
                         [](const auto& testParam) { return std::string(testParam.param.name); });

// Many puzzles on several threads come out in input order.
TEST(MirabonSolveJobs, OutputKeepsTheInputOrderOnEveryThreadCount)
{
    std::string input;
    std::string expected;
    for (int i = 0; i < 3000; ++i) {
        const bool unique = i % 3 != 0;
        input += std::string(unique ? kUniquePuzzle : kSeveralPuzzle) + "\n";
        expected += std::string(unique ? kUnique : kSeveral) + "\n";
    }
    for (const char* jobs : {"1", "3", "8"}) {
        const SolverRun run = RunSolver({"--jobs", jobs}, input);
        EXPECT_EQ(run.status, 0) << jobs;
        EXPECT_TRUE(run.out == expected) << "jobs " << jobs;
        EXPECT_EQ(run.err, "") << "no progress line when standard error is not a terminal";
    }
}

TEST(MirabonSolveHelp, DescribesEveryOption)
{
    const SolverRun run = RunSolver({"--help"}, "");
    EXPECT_EQ(run.status, 0);
    for (const char* option : {"Usage: mirabon-solve", "--format text|line", "--text", "--count", "--explain",
                               "core r2c3=5", "--convert", "--jobs N", "--version", "Exit status"})
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
}

// Starts mirabon-solve with the arguments on the given descriptors (a
// negative `out`: standard output closed), after `inChild` in the child.
pid_t StartSolver(const std::vector<std::string>& args, int in, int out, int err,
                  const std::function<void()>& inChild = {})
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(in, STDIN_FILENO);
        if (out >= 0)
            ::dup2(out, STDOUT_FILENO);
        else
            ::close(STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        if (inChild)
            inChild();
        std::vector<char*> argv{const_cast<char*>(MIRABON_SOLVE)};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(MIRABON_SOLVE, argv.data());
        ::_exit(127);
    }
    return child;
}

int ExitStatus(pid_t child)
{
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Reads one line from the descriptor, waiting at most `seconds` for it.
std::string ReadLineWithin(int fd, int seconds)
{
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    char byte = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, 100) <= 0)
            continue;
        if (::read(fd, &byte, 1) != 1)
            break;
        line.push_back(byte);
        if (byte == '\n')
            break;
    }
    return line;
}

// An answer comes out while the input is still open: a puzzle typed or
// piped in is answered without waiting for the end of the input.
TEST(MirabonSolveStreaming, EachAnswerComesAsSoonAsItsPuzzleIsRead)
{
    int in[2], out[2];
    ASSERT_EQ(::pipe2(in, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    const pid_t child = StartSolver({"--jobs", "2"}, in[0], out[1], STDERR_FILENO);
    ::close(in[0]);
    ::close(out[1]);
    for (const auto& [puzzle, answer] : {std::pair{kUniquePuzzle, kUnique}, std::pair{kSeveralPuzzle, kSeveral}}) {
        const std::string line = std::string(puzzle) + "\n";
        ASSERT_EQ(::write(in[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
        EXPECT_EQ(ReadLineWithin(out[0], 30), std::string(answer) + "\n");
    }
    ::close(in[1]);
    EXPECT_EQ(ReadLineWithin(out[0], 30), "");
    ::close(out[0]);
    EXPECT_EQ(ExitStatus(child), 0);
}

// A line of 200 MB without a line end is one Malformed line, read with
// memory far below its size.
TEST(MirabonSolveStreaming, OverlongLineIsMalformedWithoutBeingKept)
{
    const TempDir temp;
    const std::string command = "head -c 200000000 /dev/zero | " + Quoted(MIRABON_SOLVE) + " --format line >" +
                                Quoted(temp.File("out")) + " 2>" + Quoted(temp.File("err"));
    const int raw = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << raw;
    EXPECT_EQ(ReadBytes(temp.File("out")), "Malformed\n");
    EXPECT_NE(ReadBytes(temp.File("err")).find("(standard input):1: the line has 200000000 characters instead of 81"),
              std::string::npos)
        << ReadBytes(temp.File("err"));
    struct rusage usage {};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    EXPECT_LT(usage.ru_maxrss, 50 * 1024) << "kilobytes at the peak";
}

// With a limit on processes the threads cannot all start: the solver runs
// on those it got, or says that it got none; it never aborts.
TEST(MirabonSolveThreads, RunsOnTheThreadsItGotOrExitsWithAMessage)
{
    TempDir temp;
    std::filesystem::permissions(temp.Path(), std::filesystem::perms::all);
    std::string input, expected;
    for (int i = 0; i < 2000; ++i) {
        input += std::string(kUniquePuzzle) + "\n";
        expected += std::string(kUnique) + "\n";
    }
    WriteBytes(temp.File("in"), input);
    const bool root = ::geteuid() == 0;
    for (const rlim_t processes : {rlim_t{0}, rlim_t{16}}) {
        SCOPED_TRACE("processes " + std::to_string(processes));
        const int status = RunUnprivileged([&temp, processes] {
            const int in = ::open(temp.File("in").c_str(), O_RDONLY);
            const int out = ::open(temp.File("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            const int err = ::open(temp.File("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            if (in < 0 || out < 0 || err < 0)
                return 100;
            ::dup2(in, STDIN_FILENO);
            ::dup2(out, STDOUT_FILENO);
            ::dup2(err, STDERR_FILENO);
            // LeakSanitizer's check at exit needs a thread, which the limit forbids.
            const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
            const std::string noLeakCheck =
                std::string(sanitizerOptions ? sanitizerOptions : "") + ":detect_leaks=0";
            ::setenv("ASAN_OPTIONS", noLeakCheck.c_str(), 1);
            const rlimit limit{processes, processes};
            ::setrlimit(RLIMIT_NPROC, &limit);
            ::execl(MIRABON_SOLVE, MIRABON_SOLVE, "--jobs", "1000", static_cast<char*>(nullptr));
            return 101;
        });
        const std::string out = ReadBytes(temp.File("out"));
        const std::string err = ReadBytes(temp.File("err"));
        if (status == 2) {
            EXPECT_TRUE(processes == 0 || !root) << "as nobody, a few threads can start";
            EXPECT_EQ(out, "");
            EXPECT_NE(err.find("mirabon-solve: cannot start a thread to solve on: "), std::string::npos) << err;
        } else {
            EXPECT_EQ(status, 0) << "-1: the solver died by a signal";
            EXPECT_TRUE(out == expected);
            EXPECT_NE(err.find(" of 1000 threads; no more could start: "), std::string::npos) << err;
        }
    }
}

struct Terminal {
    int master = -1;
    int slave = -1;
    Terminal() { ::openpty(&master, &slave, nullptr, nullptr, nullptr); }
    ~Terminal()
    {
        ::close(master);
        if (slave >= 0)
            ::close(slave);
    }
    // Everything written to the terminal once its last writer is gone.
    std::string Drain()
    {
        ::close(slave);
        slave = -1;
        std::string text;
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(master, buffer, sizeof buffer);
            if (got <= 0)
                return text;
            text.append(buffer, static_cast<std::size_t>(got));
        }
    }
};

// The progress line is for a terminal that shows nothing else: it never
// runs into results on the same terminal, and it is gone at the end.
TEST(MirabonSolveProgress, ShownOnlyApartFromTheResultsAndClearedAtTheEnd)
{
    const TempDir temp;
    std::string many;
    for (int i = 0; i < 50000; ++i)
        many += std::string(kHardPuzzle) + "\n";
    WriteBytes(temp.File("many"), many);
    {
        SCOPED_TRACE("results and progress on one terminal");
        Terminal terminal;
        ASSERT_GE(terminal.master, 0);
        const int in = ::open(temp.File("many").c_str(), O_RDONLY);
        const pid_t child = StartSolver({"--jobs", "1"}, in, terminal.slave, terminal.slave);
        ::close(in);
        std::string shown;
        std::thread reader([&] { shown = terminal.Drain(); });
        EXPECT_EQ(ExitStatus(child), 0);
        reader.join();
        EXPECT_EQ(shown.find("mirabon-solve:"), std::string::npos);
        EXPECT_EQ(shown.find(std::string(kHard) + "\r\n"), 0u);
    }
    {
        SCOPED_TRACE("results in a file, progress on the terminal");
        Terminal terminal;
        ASSERT_GE(terminal.master, 0);
        int in[2];
        ASSERT_EQ(::pipe2(in, O_CLOEXEC), 0);
        const int out = ::open(temp.File("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const pid_t child = StartSolver({}, in[0], out, terminal.slave);
        ::close(in[0]);
        ::close(out);
        std::string shown;
        std::thread reader([&] { shown = terminal.Drain(); });
        const std::string line = std::string(kUniquePuzzle) + "\n";
        EXPECT_EQ(::write(in[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
        std::this_thread::sleep_for(std::chrono::milliseconds(1600));
        ::close(in[1]);
        EXPECT_EQ(ExitStatus(child), 0);
        reader.join();
        EXPECT_NE(shown.find("\rmirabon-solve: puzzles done: 1"), std::string::npos) << shown;
        EXPECT_TRUE(shown.ends_with("\r\033[K")) << "the progress line is cleared";
        EXPECT_EQ(ReadBytes(temp.File("out")), std::string(kUnique) + "\n");
    }
}

// Runs mirabon-solve on the file `in` with its output and messages in
// files of `temp`, after `inChild` in the child (a limit, a signal's
// disposition); the exit status, or 128 + the signal that ended it.
int RunInFiles(const std::vector<std::string>& args, const TempDir& temp, const std::string& in,
               const std::function<void()>& inChild)
{
    const int input = ::open(in.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(temp.File("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int err = ::open(temp.File("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (input < 0 || out < 0 || err < 0)
        return -1;
    const pid_t child = StartSolver(args, input, out, err, inChild);
    ::close(input);
    ::close(out);
    ::close(err);
    return ExitStatus(child);
}

std::string ManyLines(int count)
{
    std::string input;
    for (int i = 0; i < count; ++i)
        input += std::string(i % 2 == 0 ? kUniquePuzzle : kSeveralPuzzle) + "\n";
    return input;
}

// Under a limit on the address space, many threads must neither take the
// room their batches need nor end the run in an abort: every puzzle is
// answered, or those answered are written and the run ends with status 2
// and a message. (Sanitizers reserve far more address space than such a
// limit allows.)
TEST(MirabonSolveLimits, LimitedAddressSpaceIsNoAbort)
{
#if defined(MIRABON_SANITIZED)
    GTEST_SKIP() << "built with sanitizers";
#endif
    const TempDir temp;
    WriteBytes(temp.File("in"), ManyLines(20000));
    for (const bool explain : {false, true}) {
        const std::vector<std::string> options = explain ? std::vector<std::string>{"--explain"}
                                                         : std::vector<std::string>{};
        const std::string expected = RunSolver(options, ReadBytes(temp.File("in"))).out;
        ASSERT_FALSE(expected.empty());
        for (const auto& [megabytes, jobs] : {std::pair{200, "64"}, std::pair{100, "16"}, std::pair{100, "1024"}}) {
            SCOPED_TRACE(std::to_string(megabytes) + " MB, " + jobs + " threads" + (explain ? ", explained" : ""));
            std::vector<std::string> args = options;
            args.insert(args.end(), {"--jobs", jobs});
            const int status = RunInFiles(args, temp, temp.File("in"), [megabytes = megabytes] {
                const rlimit limit{rlim_t{static_cast<rlim_t>(megabytes) << 20}, rlim_t{static_cast<rlim_t>(megabytes) << 20}};
                ::setrlimit(RLIMIT_AS, &limit);
            });
            const std::string out = ReadBytes(temp.File("out"));
            const std::string err = ReadBytes(temp.File("err"));
            if (status == 0) {
                EXPECT_TRUE(out == expected) << out.size() << " of " << expected.size() << " bytes";
                continue;
            }
            EXPECT_EQ(status, 2) << "134: an abort; " << err;
            EXPECT_TRUE(expected.starts_with(out) && (out.empty() || out.back() == '\n'))
                << "whole answers in order";
            EXPECT_NE(err.find("mirabon-solve: out of memory: the first "), std::string::npos) << err;
        }
    }
}

// A file size limit fails the write, which is reported like any output
// that cannot be written, after what fits; it does not end the run by
// SIGXFSZ.
TEST(MirabonSolveLimits, FileSizeLimitIsAnOutputThatCannotBeWritten)
{
    const TempDir temp;
    std::string input, expected;
    for (int i = 0; i < 5000; ++i) {
        input += std::string(kUniquePuzzle) + "\n";
        expected += std::string(kUnique) + "\n";
    }
    WriteBytes(temp.File("in"), input);
    constexpr rlim_t kLimit = 100000;
    const int status = RunInFiles({"--jobs", "2"}, temp, temp.File("in"), [] {
        ::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{kLimit, kLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    EXPECT_EQ(status, 2) << "153: ended by SIGXFSZ";
    EXPECT_TRUE(ReadBytes(temp.File("out")) == expected.substr(0, kLimit));
    EXPECT_NE(ReadBytes(temp.File("err")).find("mirabon-solve: cannot write the output: File too large"),
              std::string::npos)
        << ReadBytes(temp.File("err"));
}

// An output that takes nothing, or is closed, gives status 2 and says why,
// for answers and for the help and the version alike.
TEST(MirabonSolveLimits, OutputThatCannotBeWrittenIsReported)
{
    const TempDir temp;
    WriteBytes(temp.File("in"), ManyLines(10));
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    const std::vector<std::string> noArgs;
    for (const auto& args : {noArgs, std::vector<std::string>{"--help"}, std::vector<std::string>{"--version"}}) {
        for (const int out : {full, -1}) {
            SCOPED_TRACE((args.empty() ? std::string("puzzles") : args[0]) + (out < 0 ? " to a closed output" : " to /dev/full"));
            const int input = ::open(temp.File("in").c_str(), O_RDONLY | O_CLOEXEC);
            const int err = ::open(temp.File("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            ASSERT_GE(input, 0);
            ASSERT_GE(err, 0);
            const pid_t child = StartSolver(args, input, out, err);
            ::close(input);
            ::close(err);
            EXPECT_EQ(ExitStatus(child), 2);
            EXPECT_NE(ReadBytes(temp.File("err")).find(out < 0 ? "mirabon-solve: cannot write the output: Bad file descriptor"
                                                              : "mirabon-solve: cannot write the output: No space left on device"),
                      std::string::npos)
                << ReadBytes(temp.File("err"));
        }
    }
    ::close(full);
}

// A reader that goes away ends the solver as it ends any filter, by
// SIGPIPE; where SIGPIPE is ignored, the failed write is reported.
TEST(MirabonSolveLimits, ClosedPipeEndsItLikeAnyFilter)
{
    const TempDir temp;
    WriteBytes(temp.File("in"), ManyLines(5000));  // more than a pipe holds
    for (const bool ignored : {false, true}) {
        SCOPED_TRACE(ignored ? "SIGPIPE ignored" : "SIGPIPE as it comes");
        int out[2];
        ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
        const int input = ::open(temp.File("in").c_str(), O_RDONLY | O_CLOEXEC);
        const int err = ::open(temp.File("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(input, 0);
        ASSERT_GE(err, 0);
        const pid_t child = StartSolver({"--jobs", "2"}, input, out[1], err,
                                        [ignored] { ::signal(SIGPIPE, ignored ? SIG_IGN : SIG_DFL); });
        ::close(input);
        ::close(err);
        ::close(out[1]);
        EXPECT_EQ(ReadLineWithin(out[0], 30), std::string(kUnique) + "\n");
        ::close(out[0]);
        const int status = ExitStatus(child);
        if (ignored) {
            EXPECT_EQ(status, 2);
            EXPECT_NE(ReadBytes(temp.File("err")).find("mirabon-solve: cannot write the output: Broken pipe"),
                      std::string::npos)
                << ReadBytes(temp.File("err"));
        } else {
            EXPECT_EQ(status, 128 + SIGPIPE);
            EXPECT_EQ(ReadBytes(temp.File("err")), "");
        }
    }
}

// The solving threads get a stack of their own size: a small RLIMIT_STACK,
// which glibc would otherwise hand them, does not end the run by SIGSEGV.
TEST(MirabonSolveLimits, SmallStackLimitStillSolves)
{
#if defined(MIRABON_SANITIZED)
    GTEST_SKIP() << "built with sanitizers, whose own frames need more";
#endif
    const TempDir temp;
    const std::string input = Lines({kHardPuzzle, kNoSolutionPuzzle, kSeveralPuzzle, "11" + std::string(79, '.')});
    WriteBytes(temp.File("in"), input);
    const std::vector<std::string> args = {"--explain", "--count", "--jobs", "2"};
    const SolverRun expected = RunSolver(args, input);
    const int status = RunInFiles(args, temp, temp.File("in"), [] {
        rlimit limit{};
        ::getrlimit(RLIMIT_STACK, &limit);
        limit.rlim_cur = 64 * 1024;
        ::setrlimit(RLIMIT_STACK, &limit);
    });
    EXPECT_EQ(status, expected.status) << "139: SIGSEGV";
    EXPECT_EQ(ReadBytes(temp.File("out")), expected.out);
}

}  // namespace

// Runs the built mirabon-solve on the fixtures of tests/cli/data.
//   puzzles.txt  line form: unique, several solutions, duplicate givens,
//                no completion, a short line, a bad character, and the first
//                puzzle again with 0 for empty cells and a CR LF line end
//   one.txt      line form: the puzzle with several solutions
//   board.txt    the first puzzle in the text format, with lenient fields
//                (" 5", "+1", "08", "8x", "0", blank) and no final line end
//   worked-example.txt  the text format's worked example (read whole, its
//                last row holds 4 twice)

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "common/worked_puzzle.h"

namespace {

using mirabon::testing::ReadBytes;
using mirabon::testing::TempDir;
using mirabon::testing::WriteBytes;

constexpr const char* kUnique = mirabon::testing::kWorkedSolution;
// The first completion in the solver's search order of one.txt's puzzle.
constexpr char kSeveral[] = "842167359195382674376954821513426798689571243427893165738245916251639487964718532";
constexpr const char* kUniquePuzzle = mirabon::testing::kWorkedPuzzle;
constexpr char kSeveralPuzzle[] =
    "8.........95.......76.........426798...571243...893165......916....3.487....1.532";
constexpr char kUniqueAsText[] =
    "5\t3\t4\t6\t7\t8\t9\t1\t2\r\n6\t7\t2\t1\t9\t5\t3\t4\t8\r\n1\t9\t8\t3\t4\t2\t5\t6\t7\r\n"
    "8\t5\t9\t7\t6\t1\t4\t2\t3\r\n4\t2\t6\t8\t5\t3\t7\t9\t1\r\n7\t1\t3\t9\t2\t4\t8\t5\t6\r\n"
    "9\t6\t1\t5\t3\t7\t2\t8\t4\r\n2\t8\t7\t4\t1\t9\t6\t3\t5\r\n3\t4\t5\t2\t8\t6\t1\t7\t9\r\n";
constexpr const char* kUniquePuzzleAsText = mirabon::testing::kWorkedPuzzleText;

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
        {"StandardInputWhenNoFileIsNamed", {}, Lines({kSeveralPuzzle, kUniquePuzzle}),
         Lines({kSeveral, kUnique}), 0, {}},
        {"DashReadsStandardInputInItsPlace", {"one.txt", "-", "one.txt"}, Lines({kUniquePuzzle}),
         Lines({kSeveral, kUnique, kSeveral}), 0, {}},
        {"LastLineWithoutLineEndIsAPuzzle", {}, std::string(kUniquePuzzle), Lines({kUnique}), 0, {}},
        {"EmptyInputHasNoPuzzle", {}, "", "", 0, {}},
        {"TextFormatIsReadLikeTheWindowReadsIt", {"board.txt"}, "", Lines({kUnique}), 0, {}},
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
        {"UnknownOption", {"--fast"}, "", "", 2, {"unknown option '--fast'"}},
        {"JobsNeedsAPositiveNumber", {"--jobs", "0"}, "", "", 2, {"--jobs takes"}},
        {"JobsNeedsAValue", {"--jobs"}, "", "", 2, {"needs a value"}},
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
    for (const char* option : {"Usage: mirabon-solve", "--format text|line", "--text", "--count", "--convert",
                               "--jobs N", "--version", "Exit status"})
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
}

}  // namespace

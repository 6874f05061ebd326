// mirabon-bench: times the solver on puzzle collections in the line form
// (the first word of each line; lines starting with # are skipped), or
// hunts for slow boards (hunt.cpp).
//
// Method, per file, on one thread: every puzzle is read first; the first
// 1000 are solved once untimed (warm-up); then `passes` timed passes solve
// every puzzle on a fresh copy of its board, timing each solve with the
// steady clock. The mean is that of the fastest pass; a puzzle's time is its
// fastest over the passes, and the worst is the largest of those (a solve
// that the system interrupted once does not count as slow). "best" is the
// mean of each puzzle's fastest time, the figure that tdoku's driver gives.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/hunt.h"
#include "bench/reader_bench.h"
#include "engine/solver.h"
#include "puzzlefile/puzzle_line.h"

namespace {

using Clock = std::chrono::steady_clock;
using mirabon::CellArray;

// An upper limit: a file with fewer puzzles has all of them solved once before timing, and a huge
// one does not pay for a whole extra pass.
constexpr int kWarmUpPuzzles = 1000;

struct Options {
    int passes = 3;
    bool count = false;  // time CountSolutions(cells, 2) instead of Solve
    bool hunt = false;
    mirabon::bench::HuntOptions huntOptions;
    std::vector<std::string> files;
};

void PrintUsage(std::FILE* out)
{
    std::fputs("Usage: mirabon-bench [--passes N] [--count] FILE...\n"
               "       mirabon-bench --hunt SECONDS [--seed N] [--show N] [--target T]... [--start FILE]...\n"
               "Times the solver on each FILE (one puzzle per line, 81 characters,\n"
               "1-9 givens, 0 or . empty) on one thread and prints boards, boards per\n"
               "second, mean and worst time per board, split by result.\n"
               "  --passes N  timed passes per file (default 3): the fastest pass gives\n"
               "              the mean, each board's fastest time gives the worst\n"
               "  --count     time counting up to two solutions instead of Solve\n"
               "  --hunt S    search S seconds by simulated annealing for boards on which\n"
               "              the solver works long, and print the slowest (--show of them\n"
               "              per target)\n"
               "  --seed N    the hunter's random seed\n"
               "  --target T  what the hunter makes slow: count, solve or explain (repeat\n"
               "              for several; default all three)\n"
               "  --start F   also start the hunter from the boards of puzzle file F with\n"
               "              one given changed (repeatable)\n",
               out);
}

// Walks the arguments once, each option that takes a value consuming the next argument through
// `++i`. False makes main print the usage and return 2; --help ends the program here.
bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            PrintUsage(stdout);
            std::exit(0);
        } else if (arg == "--count") {
            options.count = true;
        } else if (arg == "--hunt" && i + 1 < argc) {
            options.hunt = true;
            options.huntOptions.seconds = std::atof(argv[++i]);
        } else if (arg == "--seed" && i + 1 < argc) {
            options.huntOptions.seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--target" && i + 1 < argc) {
            const std::string target = argv[++i];
            if (target == "count")
                options.huntOptions.targets.push_back(mirabon::bench::HuntTarget::Count);
            else if (target == "solve")
                options.huntOptions.targets.push_back(mirabon::bench::HuntTarget::Solve);
            else if (target == "explain")
                options.huntOptions.targets.push_back(mirabon::bench::HuntTarget::Explain);
            else
                return false;
        } else if (arg == "--start" && i + 1 < argc) {
            options.huntOptions.startFiles.push_back(argv[++i]);
        } else if (arg == "--show" && i + 1 < argc) {
            options.huntOptions.show = std::atoi(argv[++i]);
        } else if (arg == "--passes" && i + 1 < argc) {
            options.passes = std::atoi(argv[++i]);
            // With no timed pass, BenchFile would report its 1e300 starting values as times, so at
            // least one is required.
            if (options.passes < 1)
                return false;
        } else if (!arg.empty() && arg[0] == '-') {
            // Also catches an option whose value is missing: `--seed` as the last argument fails
            // the `i + 1 < argc` test above and ends up here, not among the files.
            return false;
        } else {
            options.files.push_back(arg);
        }
    }
    // A hunt needs no puzzle file; a timing run needs at least one.
    return options.hunt || !options.files.empty();
}

// Appends the readable puzzles to `puzzles`, reporting each malformed line on standard error and
// going on. False means the file could not be opened or reading broke off, not that lines were
// skipped.
bool ReadPuzzles(const std::string& path, std::vector<CellArray>& puzzles)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        // Counted before the skip below, so that the number in a message matches the line's place
        // in the file.
        ++lineNumber;
        if (line.empty() || line[0] == '#')
            continue;  // a comment, as in the table of hunted boards
        // Without a space or TAB, find_first_of gives npos, the largest size_t, and min keeps the
        // whole line.
        line.resize(std::min(line.size(), line.find_first_of(" \t")));  // the puzzle is the first word
        CellArray cells{};
        const mirabon::PuzzleLineResult read = mirabon::LineToCells(line, cells);
        if (read.Ok)
            puzzles.push_back(cells);
        else
            std::fprintf(stderr, "%s:%d: skipped: the line %s\n", path.c_str(), lineNumber,
                         read.Problem.c_str());
    }
    // The end of the file sets eofbit and failbit but not badbit, so only a real read error gives
    // false.
    return !in.bad();
}

// Solves one puzzle and returns a SolveResult as an int in both modes, so that BenchFile can group
// by it. When counting, 1 and 2 both become Success and 0 becomes NoSolution; InvalidGivens comes
// only from Solve.
int RunOnce(const CellArray& cells, bool count)
{
    if (count) {
        const int found = mirabon::CountSolutions(cells, 2);
        return static_cast<int>(found == 0 ? mirabon::SolveResult::NoSolution : mirabon::SolveResult::Success);
    }
    // A fresh board for each call leaves the caller's cells as they were for the next pass. The
    // copy is part of the timed span.
    mirabon::Board board;
    board.Cells = cells;
    return static_cast<int>(mirabon::Solve(board));
}

// Totals for the boards that ended with the same result. The total comes from the fastest pass,
// the worst from each board's fastest time over all passes.
struct ResultStats {
    long boards = 0;
    double totalMicros = 0;
    double worstMicros = 0;
};

const char* ResultName(int result, bool count)
{
    if (count)
        return result == static_cast<int>(mirabon::SolveResult::Success) ? "solvable" : "unsolvable";
    switch (static_cast<mirabon::SolveResult>(result)) {
    case mirabon::SolveResult::Success: return "Success";
    case mirabon::SolveResult::InvalidGivens: return "InvalidGivens";
    default: return "NoSolution";
    }
}

// Times one file and prints a row for it, then a row for each result that occurred. Example with
// two boards and three passes of 10+40, 12+30 and 11+35 µs: the second pass is the fastest at 42,
// so the mean is 21; the boards' fastest times are 10 and 30, so the worst is 30 and the best 20.
void BenchFile(const std::string& path, const Options& options)
{
    std::vector<CellArray> puzzles;
    if (!ReadPuzzles(path, puzzles)) {
        std::fprintf(stderr, "mirabon-bench: cannot read %s\n", path.c_str());
        return;
    }
    const std::size_t n = puzzles.size();
    // Being volatile, it makes the warm-up results count as used, so the compiler cannot drop
    // those solves.
    volatile int sink = 0;
    for (std::size_t i = 0; i < n && i < kWarmUpPuzzles; ++i)
        sink = sink + RunOnce(puzzles[i], options.count);

    // Starts above any real time, so the first pass always replaces it.
    std::vector<double> fastest(n, 1e300);
    std::vector<double> pass(n), fastestPass(n);
    std::vector<int> results(n, 0);
    double fastestPassMicros = 1e300;
    for (int passNumber = 0; passNumber < options.passes; ++passNumber) {
        double passMicros = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const Clock::time_point start = Clock::now();
            // The result is kept for grouping after the passes; each pass overwrites it.
            results[i] = RunOnce(puzzles[i], options.count);
            pass[i] = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
            passMicros += pass[i];
            fastest[i] = std::min(fastest[i], pass[i]);
        }
        if (passMicros < fastestPassMicros) {
            fastestPassMicros = passMicros;
            // The swap saves copying n times. `pass` then holds older values, which the next pass
            // overwrites in full before they are read.
            fastestPass.swap(pass);
        }
    }

    // Indexed by the number of the SolveResult that RunOnce returned, so the enumerators must stay
    // within 0 to 2. A new one needs a larger array, a higher bound in the printing loop below and
    // a name in ResultName.
    ResultStats byResult[3];
    double worst = 0;
    for (std::size_t i = 0; i < n; ++i) {
        ResultStats& stats = byResult[results[i]];
        ++stats.boards;
        // Taken from a single pass, so the groups' totals add up to the time behind the file's
        // mean.
        stats.totalMicros += fastestPass[i];
        stats.worstMicros = std::max(stats.worstMicros, fastest[i]);
        worst = std::max(worst, fastest[i]);
    }
    // A file without puzzles gives 0 here, not a division by zero; the boards per second are
    // guarded in the same way when printed.
    const double mean = n ? fastestPassMicros / static_cast<double>(n) : 0;
    double sumOfFastest = 0;
    for (const double micros : fastest)
        sumOfFastest += micros;
    const double meanOfFastest = n ? sumOfFastest / static_cast<double>(n) : 0;
    // Without a slash, npos + 1 wraps round to 0 and the whole path is the name.
    const std::string name = path.substr(path.find_last_of('/') + 1);
    std::printf("%-32s %8zu %11.0f %10.2f %10.1f %10.2f\n", name.c_str(), n,
                mean > 0 ? 1e6 / mean : 0, mean, worst, meanOfFastest);
    for (int result = 0; result < 3; ++result) {
        const ResultStats& stats = byResult[result];
        if (stats.boards == 0)
            continue;
        std::printf("    %-28s %8ld %11s %10.2f %10.1f\n", ResultName(result, options.count),
                    stats.boards, "", stats.totalMicros / static_cast<double>(stats.boards),
                    stats.worstMicros);
    }
    // Shows a file's rows before the next file starts, even when the output goes to a pipe.
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    // Checked before ParseOptions, which would refuse --reader as unknown. The shifted arguments
    // put "--reader" in the place of the program name, with DIR after it.
    if (argc > 1 && std::strcmp(argv[1], "--reader") == 0)
        return mirabon::bench::RunReaderBench(argc - 1, argv + 1);
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        PrintUsage(stderr);
        return 2;
    }
    if (options.hunt)
        return mirabon::bench::Hunt(options.huntOptions);
    std::printf("%s, single thread, fastest of %d pass%s\n",
                options.count ? "CountSolutions(cells, 2)" : "Solve", options.passes,
                options.passes == 1 ? "" : "es");
    std::printf("%-32s %8s %11s %11s %11s %11s\n", "file", "boards", "boards/s", "mean µs", "worst µs",
                "best µs");
    for (const std::string& file : options.files)
        BenchFile(file, options);
    return 0;
}

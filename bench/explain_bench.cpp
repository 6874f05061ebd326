// mirabon-explain-bench: times the explanations of engine/explain.h on
// puzzle collections in the line form.
//
// Method, per file, on one thread: every puzzle is read, then turned into
// two more boards, a fixed function of the puzzle alone:
//   - clash: the first given (reading order) is copied into the first empty
//     cell of its row, so the row holds its digit twice;
//   - unsolvable: starting at given number (line number mod givens), the
//     first given that, changed to the lowest digit its column, row and box
//     still allow and that leads to no completion, is changed so (boards
//     where no single change does that are left out of that row).
// With --random N, a set of N random boards of each kind (fixed seed) is
// timed the same way: digits at random cells with at least one clash;
// 17 to 81 givens of a random grid; 17 to 40 givens of a random grid with
// one given changed, kept when that leaves no completion.
// Each timed pass runs ClashingGivens on every clash board, Explain on every
// puzzle as it is (count to two), and MinimalUnsolvableSet on every
// unsolvable board, each timed alone with the steady clock; a board's time
// is its fastest over the passes, the mean that of the fastest pass.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "common/random_boards.h"
#include "engine/explain.h"
#include "engine/solver.h"
#include "puzzlefile/puzzle_line.h"

namespace {

using Clock = std::chrono::steady_clock;
using mirabon::CellArray;

struct Options {
    long passes = 3;
    long limit = 0;   // boards per file, 0: all
    long random = 0;  // random boards of each kind
    std::vector<std::string> files;
};

void PrintUsage(std::FILE* out)
{
    std::fputs("Usage: mirabon-explain-bench [--passes N] [--limit N] [--random N] FILE...\n"
               "Times the explanations of a solve on each FILE (one puzzle per line,\n"
               "81 characters) on one thread: the clashing givens of each board with\n"
               "one given copied into its row, counting to two on each board as it is,\n"
               "and the minimal set without a completion of each board with one given\n"
               "changed so that it has none. Prints boards, mean and worst time.\n"
               "  --passes N  timed passes (default 3); a board's time is its fastest\n"
               "  --limit N   only the first N boards of each file\n"
               "  --random N  also N random boards of each kind (fixed seed)\n",
               out);
}

// The options with a count, each at least 1.
struct CountOption {
    const char* name;
    long Options::*value;
};

bool ParseOptions(int argc, char** argv, Options& options)
{
    static constexpr CountOption kCounts[] = {
        {"--passes", &Options::passes}, {"--limit", &Options::limit}, {"--random", &Options::random}};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            PrintUsage(stdout);
            std::exit(0);
        }
        const CountOption* count = nullptr;
        for (const CountOption& option : kCounts)
            if (arg == option.name)
                count = &option;
        if (count) {
            if (i + 1 == argc || (options.*count->value = std::atol(argv[++i])) < 1)
                return false;
        } else if (arg.starts_with('-')) {
            return false;
        } else {
            options.files.push_back(arg);
        }
    }
    return !options.files.empty() || options.random > 0;
}

std::vector<int> GivensInReadingOrder(const CellArray& cells)
{
    std::vector<int> givens;
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c)
            if (cells[static_cast<std::size_t>(mirabon::CellIndex(c, r))] != 0)
                givens.push_back(mirabon::CellIndex(c, r));
    return givens;
}

bool MakeClash(const CellArray& cells, CellArray& clash)
{
    const std::vector<int> givens = GivensInReadingOrder(cells);
    if (givens.empty())
        return false;
    const int row = givens.front() % 9;
    for (int c = 0; c < 9; ++c)
        if (cells[static_cast<std::size_t>(mirabon::CellIndex(c, row))] == 0) {
            clash = cells;
            clash[static_cast<std::size_t>(mirabon::CellIndex(c, row))] =
                cells[static_cast<std::size_t>(givens.front())];
            return true;
        }
    return false;
}

bool MakeUnsolvable(const CellArray& cells, long lineNumber, CellArray& unsolvable)
{
    const std::vector<int> givens = GivensInReadingOrder(cells);
    const std::size_t n = givens.size();
    for (std::size_t k = 0; k < n; ++k) {
        const int at = givens[(static_cast<std::size_t>(lineNumber) + k) % n];
        const int column = at / 9;
        const int row = at % 9;
        for (int v = 1; v <= 9; ++v) {
            unsolvable = cells;
            unsolvable[static_cast<std::size_t>(at)] = 0;
            bool free = true;
            for (int i = 0; i < 9 && free; ++i)
                free = unsolvable[static_cast<std::size_t>(mirabon::CellIndex(i, row))] != v &&
                       unsolvable[static_cast<std::size_t>(mirabon::CellIndex(column, i))] != v &&
                       unsolvable[static_cast<std::size_t>(mirabon::CellIndex(
                           column / 3 * 3 + i / 3, row / 3 * 3 + i % 3))] != v;
            if (!free || v == cells[static_cast<std::size_t>(at)])
                continue;
            unsolvable[static_cast<std::size_t>(at)] = v;
            if (mirabon::CountSolutions(unsolvable, 1) == 0)
                return true;
        }
    }
    return false;
}

struct Row {
    explicit Row(const char* rowName) : name(rowName) {}

    const char* name;
    std::vector<CellArray> boards;
    std::vector<long> origins;  // line number in the file, or number of the random board
    std::vector<double> fastest;
    double fastestPass = 1e300;
    std::size_t lastSet = 0;
    std::size_t largestSet = 0;
    double setSizes = 0;

    void Add(const CellArray& board, long origin)
    {
        boards.push_back(board);
        origins.push_back(origin);
    }
};

double TimeOne(int kind, const CellArray& cells, Row& row)
{
    volatile std::size_t sink = 0;
    const Clock::time_point start = Clock::now();
    switch (kind) {
    case 0: sink = sink + mirabon::ClashingGivens(cells).count(); break;
    case 1: sink = sink + static_cast<std::size_t>(mirabon::Explain(cells).Kind); break;
    default: {
        row.lastSet = mirabon::MinimalUnsolvableSet(cells).count();
        sink = sink + row.lastSet;
    }
    }
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

struct Rows {
    Row rows[3] = {Row{"clash: ClashingGivens"}, Row{"as is: Explain"},
                   Row{"unsolvable: MinimalUnsolvableSet"}};
};

void TimeRows(const std::string& name, Rows& set, const Options& options);

void BenchFile(const std::string& path, const Options& options)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "mirabon-explain-bench: cannot read %s\n", path.c_str());
        return;
    }
    Rows set;
    Row* rows = set.rows;
    std::string line;
    long lineNumber = 0;
    while (std::getline(in, line) && (options.limit == 0 || lineNumber < options.limit)) {
        ++lineNumber;
        CellArray cells{};
        if (!mirabon::LineToCells(line, cells).Ok)
            continue;
        CellArray changed{};
        if (MakeClash(cells, changed))
            rows[0].Add(changed, lineNumber);
        rows[1].Add(cells, lineNumber);
        if (MakeUnsolvable(cells, lineNumber, changed))
            rows[2].Add(changed, lineNumber);
    }

    TimeRows(path.substr(path.find_last_of('/') + 1), set, options);
}

void BenchRandom(const Options& options)
{
    Rows set;
    std::mt19937 random(20261217);
    const auto n = static_cast<std::size_t>(options.random);
    for (int i = 0; set.rows[0].boards.size() < n; ++i) {
        const CellArray cells = mirabon::testing::RandomDigits(10 + i % 40, random);
        if (!mirabon::CheckGivens(cells))
            set.rows[0].Add(cells, i);
    }
    for (int i = 0; set.rows[1].boards.size() < n; ++i)
        set.rows[1].Add(mirabon::testing::KeepRandomGivens(mirabon::testing::RandomValidGrid(random),
                                                           17 + i % 65, random),
                        i);
    for (int i = 0; set.rows[2].boards.size() < n; ++i) {
        const CellArray cells = mirabon::testing::KeepGivensChangingOne(
            mirabon::testing::RandomValidGrid(random), 17 + i % 24, random);
        if (mirabon::CountSolutions(cells, 1) == 0)
            set.rows[2].Add(cells, i);
    }
    TimeRows("random boards", set, options);
}

void TimeRows(const std::string& name, Rows& set, const Options& options)
{
    std::printf("%s\n", name.c_str());
    for (int kind = 0; kind < 3; ++kind) {
        Row& row = set.rows[kind];
        const std::size_t n = row.boards.size();
        row.fastest.assign(n, 1e300);
        for (int pass = 0; pass < options.passes; ++pass) {
            double passMicros = 0;
            double sizes = 0;
            for (std::size_t i = 0; i < n; ++i) {
                const double micros = TimeOne(kind, row.boards[i], row);
                passMicros += micros;
                row.fastest[i] = std::min(row.fastest[i], micros);
                sizes += static_cast<double>(row.lastSet);
                row.largestSet = std::max(row.largestSet, row.lastSet);
            }
            row.fastestPass = std::min(row.fastestPass, passMicros);
            row.setSizes = sizes;
        }
        if (n == 0)
            continue;
        const auto worst = std::max_element(row.fastest.begin(), row.fastest.end());
        const double mean = row.fastestPass / static_cast<double>(n);
        std::printf("    %-34s %8zu %10.2f %10.1f  (#%ld)", row.name, n, mean, *worst,
                    row.origins[static_cast<std::size_t>(worst - row.fastest.begin())]);
        if (kind == 2)
            std::printf("   set size mean %.1f, largest %zu", row.setSizes / static_cast<double>(n),
                        row.largestSet);
        std::printf("\n");
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        PrintUsage(stderr);
        return 2;
    }
    std::printf("explanations, single thread, fastest of %ld pass(es)\n"
                "    %-34s %8s %10s %10s\n",
                options.passes, "boards: call", "boards", "mean µs", "worst µs");
    for (const std::string& file : options.files)
        BenchFile(file, options);
    if (options.random > 0)
        BenchRandom(options);
    return 0;
}

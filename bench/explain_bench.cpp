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
// Each timed pass runs ClashingGivens on every clash board, Explain on every
// puzzle as it is (count to two), and MinimalUnsolvableSet on every
// unsolvable board, each timed alone with the steady clock; a board's time
// is its fastest over the passes, the mean that of the fastest pass.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/explain.h"
#include "engine/solver.h"
#include "puzzlefile/puzzle_line.h"

namespace {

using Clock = std::chrono::steady_clock;
using mirabon::CellArray;

struct Options {
    int passes = 1;
    long limit = 0;  // boards per file, 0: all
    std::vector<std::string> files;
};

void PrintUsage(std::FILE* out)
{
    std::fputs("Usage: mirabon-explain-bench [--passes N] [--limit N] FILE...\n"
               "Times the explanations of a solve on each FILE (one puzzle per line,\n"
               "81 characters) on one thread: the clashing givens of each board with\n"
               "one given copied into its row, counting to two on each board as it is,\n"
               "and the minimal set without a completion of each board with one given\n"
               "changed so that it has none. Prints boards, mean and worst time.\n"
               "  --passes N  timed passes (default 1); a board's time is its fastest\n"
               "  --limit N   only the first N boards of each file\n",
               out);
}

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            PrintUsage(stdout);
            std::exit(0);
        } else if (arg == "--passes" && i + 1 < argc) {
            options.passes = std::atoi(argv[++i]);
            if (options.passes < 1)
                return false;
        } else if (arg == "--limit" && i + 1 < argc) {
            options.limit = std::atol(argv[++i]);
            if (options.limit < 1)
                return false;
        } else if (!arg.empty() && arg[0] == '-') {
            return false;
        } else {
            options.files.push_back(arg);
        }
    }
    return !options.files.empty();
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
    const char* name;
    std::vector<CellArray> boards;
    std::vector<double> fastest;
    double fastestPass = 1e300;
    std::size_t lastSet = 0;
    std::size_t largestSet = 0;
    double setSizes = 0;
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

void BenchFile(const std::string& path, const Options& options)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "mirabon-explain-bench: cannot read %s\n", path.c_str());
        return;
    }
    Row rows[3] = {{"clash: ClashingGivens", {}, {}}, {"as is: Explain", {}, {}},
                   {"unsolvable: MinimalUnsolvableSet", {}, {}}};
    std::string line;
    long lineNumber = 0;
    while (std::getline(in, line) && (options.limit == 0 || lineNumber < options.limit)) {
        ++lineNumber;
        CellArray cells{};
        if (!mirabon::LineToCells(line, cells).Ok)
            continue;
        CellArray changed{};
        if (MakeClash(cells, changed))
            rows[0].boards.push_back(changed);
        rows[1].boards.push_back(cells);
        if (MakeUnsolvable(cells, lineNumber, changed))
            rows[2].boards.push_back(changed);
    }

    const std::string name = path.substr(path.find_last_of('/') + 1);
    std::printf("%s\n", name.c_str());
    for (int kind = 0; kind < 3; ++kind) {
        Row& row = rows[kind];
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
        const double worst = n ? *std::max_element(row.fastest.begin(), row.fastest.end()) : 0;
        const double mean = n ? row.fastestPass / static_cast<double>(n) : 0;
        std::printf("    %-34s %8zu %10.2f %10.1f", row.name, n, mean, worst);
        if (kind == 2 && n)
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
    std::printf("explanations, single thread, fastest of %d pass%s\n", options.passes,
                options.passes == 1 ? "" : "es");
    std::printf("    %-34s %8s %10s %10s\n", "boards: call", "boards", "mean µs", "worst µs");
    for (const std::string& file : options.files)
        BenchFile(file, options);
    return 0;
}

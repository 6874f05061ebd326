// The hunter: simulated annealing over boards, towards boards on which the
// solver works long.
//
// A board's cost is the solver's effort on it for one target (counting up
// to two, Solve, or Explain): the propagations it runs, which, unlike time,
// does not depend on the machine or on what else runs on it, so that a run
// with the same seed finds the same boards. The annealing works on the
// logarithm of the cost, so that a step from 100 to 200 weighs as much as
// one from 10,000 to 20,000.
//
// Each run takes one target (the targets in turn) and starts from one of:
//   - a random sparse board: 13 to 30 givens of a random grid, half of them
//     with one given changed to another digit that breaks no rule (which
//     mostly leaves no completion);
//   - a board of a start file with one given changed the same way;
//   - one of the slowest boards found so far for another target.
// Each step makes one change: adds, removes, moves or changes a given,
// swaps two digits everywhere, swaps two rows of a band, two columns of a
// stack, two bands or two stacks, or transposes the board. A board that
// breaks a rule or leaves the range of givens is not taken. A costlier
// board is always taken, a cheaper one with probability exp(-drop / T),
// the drop in the logarithm of the cost and T falling geometrically over
// the run. Each run keeps its costliest board; at the end, the costliest
// of each target are timed (fastest of several runs) and printed.

#include "bench/hunt.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "common/random_boards.h"
#include "engine/band_solver.h"
#include "engine/explain.h"
#include "engine/solver.h"
#include "puzzlefile/puzzle_line.h"

namespace mirabon::bench {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFewestGivens = 13;
constexpr int kMostGivens = 32;
constexpr int kFewestStartGivens = 13;
constexpr int kMostStartGivens = 30;
// Steps of one annealing run: an explanation asks dozens of counts, so its
// runs are shorter.
constexpr int kStepsPerRun = 4000;
constexpr int kStepsPerExplainRun = 300;
// The temperature at the start and at the end of a run, in units of the
// logarithm of the cost: at first a step that halves the cost is taken
// about one time in four, at the end almost never.
constexpr double kFirstTemperature = 0.5;
constexpr double kLastTemperature = 0.02;

constexpr HuntTarget kAllTargets[] = {HuntTarget::Count, HuntTarget::Solve, HuntTarget::Explain};

const char* TargetName(HuntTarget target)
{
    switch (target) {
    case HuntTarget::Count: return "count";
    case HuntTarget::Solve: return "Solve";
    case HuntTarget::Explain: return "Explain";
    }
    return "";
}

double MicrosSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

int GivensOf(const CellArray& cells)
{
    return static_cast<int>(std::count_if(cells.begin(), cells.end(), [](std::int32_t v) { return v != 0; }));
}

// The effort of the target on the board, at least 1 (so that its
// logarithm is defined).
std::uint64_t EffortOf(HuntTarget target, const CellArray& cells)
{
    const std::uint64_t before = band::EffortOnThisThread();
    switch (target) {
    case HuntTarget::Count: CountSolutions(cells, 2); break;
    case HuntTarget::Solve: {
        Board board;
        board.Cells = cells;
        Solve(board);
        break;
    }
    case HuntTarget::Explain: Explain(cells); break;
    }
    return std::max<std::uint64_t>(1, band::EffortOnThisThread() - before);
}

// Fastest of `runs` timings of the target on the board, in microseconds.
double MicrosOf(HuntTarget target, const CellArray& cells, int runs)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const Clock::time_point start = Clock::now();
        EffortOf(target, cells);
        best = std::min(best, MicrosSince(start));
    }
    return best;
}

bool DigitFits(const CellArray& cells, int cell, int digit)
{
    const int column = cell / 9, row = cell % 9;
    for (int i = 0; i < 9; ++i) {
        if (i != row && cells[static_cast<std::size_t>(CellIndex(column, i))] == digit)
            return false;
        if (i != column && cells[static_cast<std::size_t>(CellIndex(i, row))] == digit)
            return false;
        const int c = 3 * (column / 3) + i / 3, r = 3 * (row / 3) + i % 3;
        if ((c != column || r != row) && cells[static_cast<std::size_t>(CellIndex(c, r))] == digit)
            return false;
    }
    return true;
}

class Mutator {
public:
    explicit Mutator(std::uint32_t seed) : random_(seed) {}

    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    double Uniform() { return std::uniform_real_distribution<double>(0, 1)(random_); }

    CellArray RandomSparse()
    {
        const CellArray grid = testing::RandomValidGrid(random_);
        CellArray board = testing::KeepRandomGivens(grid, Between(kFewestStartGivens, kMostStartGivens), random_);
        if (Between(0, 1) == 0)
            ChangeDigit(board);
        return board;
    }

    // The board with one given changed to another digit that breaks no rule.
    CellArray OneChanged(CellArray board)
    {
        ChangeDigit(board);
        return board;
    }

    // One change of the kinds listed at the top; the board may come back
    // unchanged when the change found no room.
    CellArray Mutated(const CellArray& board)
    {
        CellArray next = board;
        const int kind = Between(0, 19);
        if (kind < 3) {
            PlaceSomewhere(next);
        } else if (kind < 6) {
            if (GivensOf(next) > 0)
                next[static_cast<std::size_t>(RandomCell(next, true))] = 0;
        } else if (kind < 10) {
            if (GivensOf(next) > 0) {
                const int from = RandomCell(next, true);
                const std::int32_t digit = next[static_cast<std::size_t>(from)];
                next[static_cast<std::size_t>(from)] = 0;
                const int to = RandomCell(next, false);
                next[static_cast<std::size_t>(to)] = DigitFits(next, to, digit) ? digit : 0;
                if (next[static_cast<std::size_t>(to)] == 0)
                    PlaceSomewhere(next);
            }
        } else if (kind < 14) {
            ChangeDigit(next);
        } else if (kind < 16) {
            const int a = Between(1, 9), b = Between(1, 9);
            for (std::int32_t& v : next)
                v = v == a ? b : v == b ? a : v;
        } else if (kind == 16) {
            const int band = Between(0, 2), i = Between(0, 2), j = (i + Between(1, 2)) % 3;
            SwapLines(next, 3 * band + i, 3 * band + j, false);
        } else if (kind == 17) {
            const int stack = Between(0, 2), i = Between(0, 2), j = (i + Between(1, 2)) % 3;
            SwapLines(next, 3 * stack + i, 3 * stack + j, true);
        } else if (kind == 18) {
            const int a = Between(0, 2), b = (a + Between(1, 2)) % 3;
            const bool columns = Between(0, 1) == 1;  // stacks, else bands
            for (int i = 0; i < 3; ++i)
                SwapLines(next, 3 * a + i, 3 * b + i, columns);
        } else {
            CellArray transposed{};
            for (int c = 0; c < 9; ++c)
                for (int r = 0; r < 9; ++r)
                    transposed[static_cast<std::size_t>(CellIndex(r, c))] = next[static_cast<std::size_t>(CellIndex(c, r))];
            next = transposed;
        }
        return next;
    }

private:
    static void SwapLines(CellArray& board, int a, int b, bool columns)
    {
        for (int i = 0; i < 9; ++i) {
            if (columns)
                std::swap(board[static_cast<std::size_t>(CellIndex(a, i))], board[static_cast<std::size_t>(CellIndex(b, i))]);
            else
                std::swap(board[static_cast<std::size_t>(CellIndex(i, a))], board[static_cast<std::size_t>(CellIndex(i, b))]);
        }
    }

    int RandomCell(const CellArray& board, bool given)
    {
        for (;;) {
            const int cell = Between(0, 80);
            if ((board[static_cast<std::size_t>(cell)] != 0) == given)
                return cell;
        }
    }

    void PlaceSomewhere(CellArray& board)
    {
        if (GivensOf(board) == kCellCount)
            return;
        for (int tries = 0; tries < 200; ++tries) {
            const int cell = RandomCell(board, false), digit = Between(1, 9);
            if (DigitFits(board, cell, digit)) {
                board[static_cast<std::size_t>(cell)] = digit;
                return;
            }
        }
    }

    void ChangeDigit(CellArray& board)
    {
        if (GivensOf(board) == 0)
            return;
        for (int tries = 0; tries < 200; ++tries) {
            const int cell = RandomCell(board, true), digit = Between(1, 9);
            if (digit != board[static_cast<std::size_t>(cell)] && DigitFits(board, cell, digit)) {
                board[static_cast<std::size_t>(cell)] = digit;
                return;
            }
        }
    }

    std::mt19937 random_;
};

struct Found {
    CellArray board;
    std::uint64_t effort = 0;
};

bool ReadStartFile(const std::string& path, std::vector<CellArray>& boards)
{
    std::ifstream in(path);
    if (!in)
        return false;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        line.resize(std::min(line.size(), line.find_first_of(" \t")));
        CellArray cells{};
        if (LineToCells(line, cells).Ok && CheckGivens(cells))
            boards.push_back(cells);
    }
    return true;
}

// One annealing run for the target from `board`; returns its costliest board.
Found Anneal(HuntTarget target, CellArray board, Mutator& mutator, Clock::time_point end, long& boardsTried)
{
    std::uint64_t effort = EffortOf(target, board);
    ++boardsTried;
    Found best{board, effort};
    const int steps = target == HuntTarget::Explain ? kStepsPerExplainRun : kStepsPerRun;
    const double cooling = std::pow(kLastTemperature / kFirstTemperature, 1.0 / steps);
    double temperature = kFirstTemperature;
    for (int step = 0; step < steps && Clock::now() < end; ++step, temperature *= cooling) {
        const CellArray next = mutator.Mutated(board);
        const int givens = GivensOf(next);
        if (next == board || givens < kFewestGivens || givens > kMostGivens || !CheckGivens(next))
            continue;
        const std::uint64_t nextEffort = EffortOf(target, next);
        ++boardsTried;
        const double change = std::log(static_cast<double>(nextEffort)) - std::log(static_cast<double>(effort));
        if (change >= 0 || mutator.Uniform() < std::exp(change / temperature)) {
            board = next;
            effort = nextEffort;
            if (effort > best.effort)
                best = {board, effort};
        }
    }
    return best;
}

}  // namespace

int Hunt(const HuntOptions& options)
{
    const std::vector<HuntTarget> targets =
        options.targets.empty() ? std::vector<HuntTarget>(std::begin(kAllTargets), std::end(kAllTargets))
                                : options.targets;
    std::vector<CellArray> starts;
    for (const std::string& path : options.startFiles)
        if (!ReadStartFile(path, starts)) {
            std::fprintf(stderr, "mirabon-bench: cannot read %s\n", path.c_str());
            return 2;
        }

    const Clock::time_point start = Clock::now();
    const Clock::time_point end = start + std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(options.seconds));
    std::vector<Found> found[3];  // per target: the costliest board of each run
    std::uint64_t worst[3] = {};
    long boardsTried = 0;
    int runs = 0;
    while (Clock::now() < end) {
        // Each run draws from its own generator, so that it can be repeated alone.
        Mutator mutator(options.seed * 1000003u + static_cast<std::uint32_t>(runs));
        const HuntTarget target = targets[static_cast<std::size_t>(runs) % targets.size()];
        const auto t = static_cast<std::size_t>(target);
        CellArray board{};
        const int kind = runs / static_cast<int>(targets.size()) % 3;
        std::vector<const Found*> others;
        for (const HuntTarget other : kAllTargets)
            if (other != target)
                for (const Found& f : found[static_cast<std::size_t>(other)])
                    others.push_back(&f);
        if (kind == 1 && !starts.empty()) {
            board = mutator.OneChanged(starts[static_cast<std::size_t>(mutator.Between(0, static_cast<int>(starts.size()) - 1))]);
        } else if (kind == 2 && !others.empty()) {
            // One of the costliest tenth of the other targets' boards.
            std::sort(others.begin(), others.end(), [](const Found* a, const Found* b) { return a->effort > b->effort; });
            const int top = std::max(1, static_cast<int>(others.size()) / 10);
            board = others[static_cast<std::size_t>(mutator.Between(0, top - 1))]->board;
        } else {
            board = mutator.RandomSparse();
        }
        const int givens = GivensOf(board);
        if (givens < kFewestGivens || givens > kMostGivens || !CheckGivens(board)) {
            ++runs;
            continue;
        }
        const Found best = Anneal(target, board, mutator, end, boardsTried);
        ++runs;
        found[t].push_back(best);
        if (best.effort > worst[t]) {
            worst[t] = best.effort;
            std::fprintf(stderr, "%7.1f s  run %d, %-7s %s  %llu propagations\n", MicrosSince(start) / 1e6, runs,
                         TargetName(target), CellsToLine(best.board).c_str(),
                         static_cast<unsigned long long>(best.effort));
        }
    }

    std::printf("hunt: %.0f s, seed %u, %d runs, %ld boards tried\n", options.seconds, options.seed, runs, boardsTried);
    for (const HuntTarget target : targets) {
        std::vector<Found>& list = found[static_cast<std::size_t>(target)];
        std::sort(list.begin(), list.end(), [](const Found& a, const Found& b) { return a.effort > b.effort; });
        std::printf("\nslowest for %s (effort in propagations; times the fastest of several runs):\n", TargetName(target));
        std::printf("%-81s %9s %9s %9s %9s %10s %10s %10s\n", "board", "solutions", "count", "Solve", "Explain",
                    "count µs", "Solve µs", "Explain µs");
        std::set<CellArray> shown;
        for (const Found& f : list) {
            if (static_cast<int>(shown.size()) >= options.show)
                break;
            if (!shown.insert(f.board).second)
                continue;
            const int solutions = CountSolutions(f.board, 2);
            const double explainMicros = MicrosOf(HuntTarget::Explain, f.board, 1);
            std::printf("%s %9s %9llu %9llu %9llu %10.1f %10.1f %10.1f\n", CellsToLine(f.board).c_str(),
                        solutions == 0 ? "0" : solutions == 1 ? "1" : "2+",
                        static_cast<unsigned long long>(EffortOf(HuntTarget::Count, f.board)),
                        static_cast<unsigned long long>(EffortOf(HuntTarget::Solve, f.board)),
                        static_cast<unsigned long long>(EffortOf(HuntTarget::Explain, f.board)),
                        MicrosOf(HuntTarget::Count, f.board, 5), MicrosOf(HuntTarget::Solve, f.board, 5),
                        explainMicros < 1e4 ? std::min(explainMicros, MicrosOf(HuntTarget::Explain, f.board, 2))
                                            : explainMicros);
        }
    }
    return 0;
}

}  // namespace mirabon::bench

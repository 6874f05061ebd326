// The hunter: hill climbing over boards, towards slow solves.
//
// A climb starts from a random sparse board (13 to 22 givens of a random
// grid: most have several completions; a third of the starts get one given
// changed to another digit that breaks no rule, which mostly leaves none).
// Each step changes one given (moves it to an empty cell, gives it another
// digit, or drops or adds one, staying within 13 to 22 givens and never
// repeating a digit in a unit) and keeps the new board when it is at least
// as slow as the old. A board's time is the larger of CountSolutions(.., 2)
// and Solve, each timed once while climbing (and the fastest of three runs
// when that seems a gain, so that an interruption does not count); a climb ends after a run of
// steps without gain, or once a board takes a second (found; the next climb
// starts). Climbs that end over a millisecond are reported on the way. At
// the end, the slowest boards of the climbs are timed again (the fastest of
// five runs) and printed.

#include "bench/hunt.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "common/random_boards.h"
#include "engine/solver.h"
#include "puzzlefile/puzzle_line.h"

namespace mirabon::bench {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFewestGivens = 13;
constexpr int kMostGivens = 22;
constexpr int kStepsWithoutGain = 300;
constexpr double kFoundMicros = 1e6;

double MicrosSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

struct Timing {
    double countMicros = 0;
    double solveMicros = 0;
    int solutions = 0;  // up to 2
    double Worse() const { return std::max(countMicros, solveMicros); }
};

Timing TimeBoard(const CellArray& cells)
{
    Timing timing;
    Clock::time_point start = Clock::now();
    timing.solutions = CountSolutions(cells, 2);
    timing.countMicros = MicrosSince(start);
    Board board;
    board.Cells = cells;
    start = Clock::now();
    Solve(board);
    timing.solveMicros = MicrosSince(start);
    return timing;
}

// Fastest of `runs` for each of the two, so that an interruption does not count.
Timing TimeBoardAgain(const CellArray& cells, int runs)
{
    Timing best = TimeBoard(cells);
    for (int i = 1; i < runs; ++i) {
        const Timing again = TimeBoard(cells);
        best.countMicros = std::min(best.countMicros, again.countMicros);
        best.solveMicros = std::min(best.solveMicros, again.solveMicros);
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

class Climber {
public:
    explicit Climber(unsigned seed) : random_(seed) {}

    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    // A valid grid: a few random givens completed by Solve, then its digits
    // relabelled and its bands, stacks, rows and columns shuffled.
    CellArray RandomGrid()
    {
        for (;;) {
            Board board;
            for (int placed = 0; placed < 6;) {
                const int cell = Between(0, 80), digit = Between(1, 9);
                if (board.Cells[static_cast<std::size_t>(cell)] == 0 && DigitFits(board.Cells, cell, digit)) {
                    board.Cells[static_cast<std::size_t>(cell)] = digit;
                    ++placed;
                }
            }
            if (Solve(board) == SolveResult::Success)
                return mirabon::testing::ShuffledGrid(board.Cells, random_);
        }
    }

    CellArray StartBoard()
    {
        const CellArray grid = RandomGrid();
        std::array<int, 81> cells{};
        for (int i = 0; i < 81; ++i)
            cells[static_cast<std::size_t>(i)] = i;
        std::shuffle(cells.begin(), cells.end(), random_);
        CellArray board{};
        const int givens = Between(kFewestGivens, kMostGivens);
        for (int i = 0; i < givens; ++i)
            board[static_cast<std::size_t>(cells[static_cast<std::size_t>(i)])] =
                grid[static_cast<std::size_t>(cells[static_cast<std::size_t>(i)])];
        if (Between(0, 2) == 0)
            ChangeDigit(board);
        return board;
    }

    // One given changed: moved, given another digit, dropped or one added.
    CellArray Mutated(const CellArray& board)
    {
        CellArray next = board;
        const int givens = static_cast<int>(std::count_if(board.begin(), board.end(), [](int v) { return v != 0; }));
        const int move = Between(0, 9);
        if (move == 0 && givens > kFewestGivens) {
            next[static_cast<std::size_t>(RandomCell(next, true))] = 0;
        } else if (move == 1 && givens < kMostGivens) {
            PlaceSomewhere(next);
        } else if (move < 5) {
            ChangeDigit(next);
        } else {
            const int from = RandomCell(next, true);
            next[static_cast<std::size_t>(from)] = 0;
            PlaceSomewhere(next);
        }
        return next;
    }

private:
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
    Timing timing;
};

}  // namespace

int Hunt(const HuntOptions& options)
{
    Climber climber(options.seed);
    std::vector<Found> found;  // the slowest board of each climb
    const Clock::time_point start = Clock::now();
    const double budgetMicros = options.seconds * 1e6;
    long boardsTimed = 0;
    double worstSoFar = 0;
    while (MicrosSince(start) < budgetMicros) {
        CellArray board = climber.StartBoard();
        Timing timing = TimeBoard(board);
        ++boardsTimed;
        for (int flat = 0; flat < kStepsWithoutGain && timing.Worse() < kFoundMicros &&
                           MicrosSince(start) < budgetMicros;) {
            const CellArray next = climber.Mutated(board);
            if (!CheckGivens(next))
                continue;
            Timing nextTiming = TimeBoard(next);
            ++boardsTimed;
            // A gain may be an interruption of the timed run: it must hold up.
            if (nextTiming.Worse() > timing.Worse())
                nextTiming = TimeBoardAgain(next, 3);
            if (nextTiming.Worse() > timing.Worse())
                flat = 0;
            else
                ++flat;
            if (nextTiming.Worse() >= timing.Worse()) {
                board = next;
                timing = nextTiming;
            }
        }
        found.push_back({board, timing});
        if (timing.Worse() > worstSoFar) {
            worstSoFar = timing.Worse();
            std::fprintf(stderr, "%7.1f s  climb %zu: %s  %.1f µs (slowest so far)\n", MicrosSince(start) / 1e6,
                         found.size(), CellsToLine(board).c_str(), worstSoFar);
        } else if (timing.Worse() > 1000) {
            std::fprintf(stderr, "%7.1f s  climb %zu: %s  %.1f µs\n", MicrosSince(start) / 1e6, found.size(),
                         CellsToLine(board).c_str(), timing.Worse());
        }
    }
    const std::size_t climbs = found.size();
    auto slowerFirst = [](const Found& a, const Found& b) { return a.timing.Worse() > b.timing.Worse(); };
    std::sort(found.begin(), found.end(), slowerFirst);
    // Twice as many as shown are timed again, as their order may change;
    // boards of over 10 ms once more only.
    found.resize(std::min(found.size(), static_cast<std::size_t>(2 * std::max(options.show, 0))));
    for (Found& f : found)
        f.timing = TimeBoardAgain(f.board, f.timing.Worse() > 1e4 ? 1 : 5);
    std::sort(found.begin(), found.end(), slowerFirst);
    std::printf("hunt: %.0f s, seed %u, %zu climbs, %ld boards timed; slowest (fastest of 5 runs):\n",
                options.seconds, options.seed, climbs, boardsTimed);
    std::printf("%-81s %9s %11s %11s\n", "board", "solutions", "count µs", "Solve µs");
    for (std::size_t i = 0; i < found.size() && static_cast<int>(i) < options.show; ++i) {
        const Found& f = found[i];
        std::printf("%s %9s %11.1f %11.1f\n", CellsToLine(f.board).c_str(),
                    f.timing.solutions == 0 ? "0" : f.timing.solutions == 1 ? "1" : "2+",
                    f.timing.countMicros, f.timing.solveMicros);
    }
    return 0;
}

}  // namespace mirabon::bench

// The solver on arbitrary boards. Every answer is checked on its own terms
// (a valid completion keeping the givens; duplicates exactly when the
// givens repeat a digit; no completion confirmed by a plain exhaustive
// search on boards with up to 45 empty cells), and against the literal search
// wherever that search ends within a small budget.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "reference/literal_search.h"
#include "engine/solver.h"

namespace {

using mirabon::CellArray;
using mirabon::CellIndex;

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "solver fuzz: %s\n", what);
    std::abort();
}

bool SameBox(int a, int b)
{
    return (a / 9) / 3 == (b / 9) / 3 && (a % 9) / 3 == (b % 9) / 3;
}

bool Conflicts(const CellArray& cells, int a, int b)
{
    return a != b && cells[a] != 0 && cells[a] == cells[b] &&
           (a / 9 == b / 9 || a % 9 == b % 9 || SameBox(a, b));
}

bool HasDuplicate(const CellArray& cells)
{
    for (int a = 0; a < 81; ++a)
        for (int b = a + 1; b < 81; ++b)
            if (Conflicts(cells, a, b))
                return true;
    return false;
}

bool Fits(const CellArray& cells, int cell)
{
    for (int other = 0; other < 81; ++other)
        if (Conflicts(cells, cell, other))
            return false;
    return true;
}

int CandidateCount(CellArray& cells, int cell)
{
    int count = 0;
    for (int digit = 1; digit <= 9; ++digit) {
        cells[cell] = digit;
        count += Fits(cells, cell);
    }
    cells[cell] = 0;
    return count;
}

// Plain exhaustive search, always on the empty cell with the fewest digits
// that fit.
bool HasCompletion(CellArray& cells)
{
    int best = -1;
    int bestCount = 10;
    for (int cell = 0; cell < 81; ++cell)
        if (cells[cell] == 0) {
            const int count = CandidateCount(cells, cell);
            if (count < bestCount) {
                best = cell;
                bestCount = count;
            }
        }
    if (best < 0)
        return true;
    for (int digit = 1; digit <= 9; ++digit) {
        cells[best] = digit;
        if (Fits(cells, best) && HasCompletion(cells)) {
            cells[best] = 0;
            return true;
        }
    }
    cells[best] = 0;
    return false;
}

// Bytes become placements (cell, digit); in the "consistent" form a
// placement that would repeat a digit is skipped, which makes boards that
// pass the check common.
CellArray BoardFromBytes(const std::uint8_t* data, std::size_t size)
{
    CellArray cells{};
    if (size == 0)
        return cells;
    const bool consistent = data[0] % 4 != 0;
    for (std::size_t i = 1; i + 1 < size; i += 2) {
        const int cell = data[i] % 81;
        const int digit = data[i + 1] % 10;
        const std::int32_t previous = cells[cell];
        cells[cell] = digit;
        if (consistent && digit != 0 && !Fits(cells, cell))
            cells[cell] = previous;
    }
    return cells;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    mirabon::Board board;
    board.Cells = BoardFromBytes(data, size);
    const CellArray givens = board.Cells;
    mirabon::Board reference = board;

    const mirabon::SolveResult result = mirabon::Solve(board);

    if ((result == mirabon::SolveResult::InvalidGivens) != HasDuplicate(givens))
        Fail("InvalidGivens disagrees with a plain duplicate check");
    if (result == mirabon::SolveResult::Success) {
        if (board.Mode != mirabon::BoardMode::Solved)
            Fail("success without mode Solved");
        for (int cell = 0; cell < 81; ++cell)
            if (board.Cells[cell] < 1 || board.Cells[cell] > 9 || !Fits(board.Cells, cell) ||
                (givens[cell] != 0 && board.Cells[cell] != givens[cell]))
                Fail("success without a valid completion of the givens");
    } else {
        if (board.Cells != givens || board.Mode != mirabon::BoardMode::Unsolved)
            Fail("a failed solve changed the board");
        int empty = 0;
        for (const std::int32_t v : givens)
            empty += v == 0;
        CellArray probe = givens;
        if (result == mirabon::SolveResult::NoSolution && empty <= 45 && HasCompletion(probe))
            Fail("NoSolution for givens that have a completion");
    }

    const mirabon::literal::LiteralOutcome expected = mirabon::literal::LiteralSolve(reference, 20000);
    if (expected.Finished && (expected.Result != result || reference.Cells != board.Cells))
        Fail("differs from the literal search");
    return 0;
}

// Solve gives the first completion in the order of the literal search
// (tests/reference/literal_search.h) without running that search, whose
// effort has no bound. docs/solver.md tells the method at length.
//
// Every completion is reached by exactly one path of the literal search, and
// a depth-first search meets its leaves in the order of their paths, so the
// answer is the completion whose cells, one per (digit, box) step in search
// order, compared by their place in the box, come first. It is found with
// the complete solver of band_solver.h:
//   1. A search in the search order itself, with propagation, whose first
//      completion is the answer; it gets a few nodes only, since on some
//      boards this order backtracks long, and leaves out the triads, which
//      cost more than they save on the boards it settles.
//   2. A search for up to two completions where the solver likes best,
//      keeping the earlier: none or one settles it.
//   3. Several: the search of step 1 again, longer and with the triads.
//   4. Over budget: walk the steps in search order with a known completion
//      K. At a step only the cells before K's need a test, in box order: the
//      first with a completion is the answer's (its completion becomes K),
//      and one without leaves the grid, narrowing the tests after it.
//   Each step only narrows the grid, so no choice is ever taken back, and
//   after the last step K is the answer.

#include "engine/solver.h"

#include <algorithm>
#include <array>
#include <bit>
#include <optional>

#include "engine/band_solver.h"
#include "engine/first_completion.h"

namespace mirabon {

namespace {

using band::BandBits;
using band::Grid;

// The first search tells none, one and several apart. (Searching on for
// more completions, to skip the walk when there are few, costs more than
// it saves on boards with several.)
constexpr int kEnumerationLimit = 2;

// Counting first tries a short search without the triads on boards that
// loading leaves nearly settled (at most this many digits left in the open
// cells, summed): there the completions mostly come within a few nodes,
// and the triads cost more than they save. It gives up after a few nodes
// or dead ends, and the full search starts over.
constexpr int kNearlySettled = 160;
constexpr long kQuickCountNodes = 32;
constexpr long kQuickCountDeadEnds = 3;

// Nodes of the first search in search order, before the solver searches
// its own way: enough for most boards with several completions, little
// against what a hard board costs anyway.
constexpr int kFirstInOrderBudget = 16;

// Bit of a band (9*row + column) -> its place in its box, column by column,
// each column top to bottom.
constexpr int PlaceInBoxOf(int bit) { return 3 * (bit % 9 % 3) + bit / 9; }

// Bit of a band -> the cells of its box that come before it.
constexpr std::array<BandBits, 27> kEarlierInBox = [] {
    std::array<BandBits, 27> table{};
    for (int bit = 0; bit < 27; ++bit)
        for (int other = 0; other < 27; ++other)
            if (other % 9 / 3 == bit % 9 / 3 && PlaceInBoxOf(other) < PlaceInBoxOf(bit))
                table[static_cast<std::size_t>(bit)] |= BandBits{1} << other;
    return table;
}();

// The first of the cells (all in one box of a band) in box order.
BandBits FirstInBox(BandBits cells)
{
    constexpr BandBits kColumn = 0x40201;
    for (int column = 0; column < 9; ++column)
        if (const BandBits inColumn = cells & (kColumn << column))
            return inColumn & (0u - inColumn);  // lowest row first
    return 0;
}

int DigitAt(const DigitOrderTable& order, int k)
{
    return order[static_cast<std::size_t>(k)] - 1;
}

// True when completion a comes before completion b in the search order.
bool ComesBefore(const Grid& a, const Grid& b, const DigitOrderTable& order)
{
    for (int k = 0; k < kDigits; ++k) {
        const int digit = DigitAt(order, k);
        for (int boxRow = 0; boxRow < 3; ++boxRow) {
            const BandBits bitsA = a.Of(digit, boxRow);
            const BandBits bitsB = b.Of(digit, boxRow);
            if (bitsA == bitsB)
                continue;
            for (int boxColumn = 0; boxColumn < 3; ++boxColumn) {
                const BandBits cellA = bitsA & band::BoxCells(boxColumn);
                const BandBits cellB = bitsB & band::BoxCells(boxColumn);
                if (cellA != cellB)
                    return PlaceInBoxOf(std::countr_zero(cellA)) < PlaceInBoxOf(std::countr_zero(cellB));
            }
        }
    }
    return false;
}

class EarliestCompletion final : public band::CompletionSink {
public:
    explicit EarliestCompletion(const DigitOrderTable& order) : order_(order) {}
    bool Take(const Grid& completion) override
    {
        if (!seen_ || ComesBefore(completion, earliest_, order_))
            earliest_ = completion;
        seen_ = true;
        return true;
    }
    const Grid& Earliest() const { return earliest_; }

private:
    const DigitOrderTable& order_;
    Grid earliest_{};
    bool seen_ = false;
};

enum class InOrder { Found, NoCompletion, OverBudget };

// Depth first in the search order itself, with propagation by `rules`: at
// the first (digit, box) step from `step` on that is not settled, each
// candidate cell in box order. The first completion it meets is the answer.
// Gives up after `budget` branching nodes: on hard boards this order can be
// slow.
InOrder SearchInOrder(Grid& grid, const DigitOrderTable& order, int step, int& budget, Grid& first,
                      band::Rules rules)
{
    if (band::IsComplete(grid)) {
        first = grid;
        return InOrder::Found;
    }
    if (--budget < 0)
        return InOrder::OverBudget;
    for (; step < 81; ++step) {
        const int digit = DigitAt(order, step / 9);
        const int boxRow = step % 9 / 3;
        BandBits cells = grid.Of(digit, boxRow) & band::BoxCells(step % 3);
        if ((cells & (cells - 1)) == 0)
            continue;
        while (cells) {
            const BandBits cell = FirstInBox(cells);
            cells &= ~cell;
            Grid child = grid;
            band::Propagation fix(child, rules);
            fix.Fix(digit, boxRow, cell);
            if (!fix.Run())
                continue;
            const InOrder result = SearchInOrder(child, order, step + 1, budget, first, rules);
            if (result != InOrder::NoCompletion)
                return result;
        }
        return InOrder::NoCompletion;
    }
    return InOrder::NoCompletion;  // every step settled, yet not complete: cannot happen
}

// Step 4 of the method above: `grid` holds the propagated givens, `known`
// one of their completions; afterwards `known` is the earliest.
void WalkSearchOrder(Grid grid, const DigitOrderTable& order, Grid& known)
{
    // Choices that K already makes are propagated only when a test needs
    // the grid to be exact.
    band::Propagation pending(grid);
    // Once a test has needed the search's deeper checks, the later ones,
    // on narrower grids, make them soon (band_solver.h).
    band::SearchPlan testWays = band::SearchPlan::Turns;
    for (int k = 0; k < kDigits; ++k) {
        const int digit = DigitAt(order, k);
        for (int boxRow = 0; boxRow < 3; ++boxRow) {
            const int index = band::IndexOf(digit, boxRow);
            for (int boxColumn = 0; boxColumn < 3; ++boxColumn) {
                const BandBits box = band::BoxCells(boxColumn);
                BandBits knownCell = known.Candidates[index] & box;
                const BandBits earlier = kEarlierInBox[static_cast<std::size_t>(std::countr_zero(knownCell))];
                if ((grid.Candidates[index] & earlier) && !pending.Run())
                    return;  // cannot happen: K completes the grid
                // The earlier cells one by one, in box order: the first
                // with a completion is the answer's, and its completion
                // becomes K. A cell without one leaves the grid, which
                // narrows the tests after it.
                while (const BandBits untested = grid.Candidates[index] & earlier) {
                    const BandBits cell = FirstInBox(untested);
                    Grid trial = grid;
                    band::Propagation restrict(trial);
                    restrict.Fix(digit, boxRow, cell);
                    Grid completion;
                    bool deepChecked = false;
                    const bool found = restrict.Run() && band::Count(trial, 1, completion, testWays, &deepChecked) > 0;
                    if (deepChecked)
                        testWays = band::SearchPlan::TurnsWithUnitsCheckedSoon;
                    if (found) {
                        known = completion;
                        knownCell = cell;
                        break;
                    }
                    pending.Keep(digit, boxRow, ~cell);
                    if (!pending.Run())
                        return;  // cannot happen: K's cell is still there
                }
                pending.Fix(digit, boxRow, knownCell);
            }
        }
    }
}

}  // namespace

bool FirstCompletion(const CellArray& givens, const DigitOrderTable& order, CellArray& cells,
                     int inOrderBudget)
{
    Grid start;
    if (!band::Load(givens, start))
        return false;
    Grid first;
    int budget = std::min(inOrderBudget, kFirstInOrderBudget);
    switch (SearchInOrder(start, order, 0, budget, first, band::Rules::WithoutTriads)) {
    case InOrder::Found:
        band::ToCells(first, cells);
        return true;
    case InOrder::NoCompletion:
        return false;
    case InOrder::OverBudget:
        break;
    }
    EarliestCompletion earliest(order);
    const int found = band::Search(start, kEnumerationLimit, earliest);
    if (found == 0)
        return false;
    Grid known = earliest.Earliest();
    if (found == kEnumerationLimit) {
        // With the triads: without them, this search leaves some boards to
        // the walk, which then takes far longer.
        budget = inOrderBudget;
        if (budget > kFirstInOrderBudget &&
            SearchInOrder(start, order, 0, budget, first, band::Rules::All) == InOrder::Found)
            known = first;
        else
            WalkSearchOrder(start, order, known);
    }
    band::ToCells(known, cells);
    return true;
}

bool CheckGivens(const CellArray& cells)
{
    // Bit v: digit v seen in the unit.
    std::uint16_t inColumn[9] = {}, inRow[9] = {}, inBox[9] = {};
    for (int column = 0; column < 9; ++column)
        for (int row = 0; row < 9; ++row) {
            const std::int32_t v = cells[static_cast<std::size_t>(CellIndex(column, row))];
            if (v == 0)
                continue;
            if (v < 0 || v > 9)
                return false;  // not a cell value
            const auto bit = static_cast<std::uint16_t>(1u << v);
            std::uint16_t& box = inBox[3 * (row / 3) + column / 3];
            if ((inColumn[column] | inRow[row] | box) & bit)
                return false;
            inColumn[column] |= bit;
            inRow[row] |= bit;
            box |= bit;
        }
    return true;
}

DigitOrderTable BuildDigitOrder(const CellArray& cells)
{
    std::int32_t count[10] = {};
    for (const std::int32_t v : cells)
        if (v >= 1 && v <= 9)
            ++count[v];

    DigitOrderTable order{};
    for (std::int32_t& slot : order) {
        std::int32_t best = -1;
        std::int32_t pick = 0;
        for (std::int32_t d = 1; d <= 9; ++d)
            if (count[d] > best) {  // strictly greater: ties keep the lower digit
                best = count[d];
                pick = d;
            }
        slot = pick;
        count[pick] = -1;
    }
    return order;
}

bool IsFreeInRowAndColumn(const CellArray& cells, std::int32_t c, std::int32_t r, std::int32_t v)
{
    for (std::int32_t i = 0; i < 9; ++i) {
        if (cells[static_cast<std::size_t>(CellIndex(i, r))] == v)
            return false;
        if (cells[static_cast<std::size_t>(CellIndex(c, i))] == v)
            return false;
    }
    return true;
}

SolveResult Solve(Board& board)
{
    board.Mode = BoardMode::Unsolved;
    if (!CheckGivens(board.Cells))
        return SolveResult::InvalidGivens;
    const DigitOrderTable order = BuildDigitOrder(board.Cells);
    CellArray completed = board.Cells;
    if (!FirstCompletion(board.Cells, order, completed))
        return SolveResult::NoSolution;
    board.Cells = completed;
    board.Mode = BoardMode::Solved;
    return SolveResult::Success;
}

int CountSolutions(const CellArray& cells, int limit)
{
    // Load refuses what CheckGivens refuses.
    if (limit <= 0)
        return 0;
    // Loaded without the triads, which at the root of a board with several
    // completions seldom pay for themselves; the search applies them from
    // its first node on.
    Grid start;
    if (!band::Load(cells, start, band::Rules::WithoutTriads))
        return 0;
    if (!band::IsComplete(start) && band::OpenCandidates(start) <= kNearlySettled)
        if (const std::optional<int> found = band::CountWithin(start, limit, kQuickCountNodes, kQuickCountDeadEnds,
                                                               band::Rules::WithoutTriads))
            return *found;
    // The search applies the triads where its steps change the grid; bands
    // that none of them touches would never get them.
    band::Propagation triads(start);
    triads.MarkTriads();
    if (!triads.Run())
        return 0;
    Grid first;
    return band::Count(start, limit, first);
}

}  // namespace mirabon

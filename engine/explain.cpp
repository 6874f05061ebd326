#include "engine/explain.h"

#include <array>
#include <bit>
#include <cstddef>

#include "engine/band_solver.h"
#include "engine/solver.h"

namespace mirabon {

namespace {

using Unit = std::array<int, 9>;

// The 27 units as cell indices: columns, rows, boxes.
constexpr std::array<Unit, 27> kUnits = [] {
    std::array<Unit, 27> units{};
    for (int u = 0; u < 9; ++u)
        for (int i = 0; i < 9; ++i) {
            units[static_cast<std::size_t>(u)][static_cast<std::size_t>(i)] = CellIndex(u, i);
            units[static_cast<std::size_t>(9 + u)][static_cast<std::size_t>(i)] = CellIndex(i, u);
            units[static_cast<std::size_t>(18 + u)][static_cast<std::size_t>(i)] =
                CellIndex(u % 3 * 3 + i / 3, u / 3 * 3 + i % 3);
        }
    return units;
}();

std::int32_t At(const CellArray& cells, int index) { return cells[static_cast<std::size_t>(index)]; }

bool HasCompletion(const CellArray& cells) { return CountSolutions(cells, 1) > 0; }

using band::BandBits;

constexpr BandBits kRowCells = 0x1FF;  // row 0 of a band

// Branching nodes per check in the passes of the deletion filter; 0: no
// bound (the counting solver).
constexpr int kBudgets[] = {32, 512, 0};

enum class Outcome { NoCompletion, Completion, OverBudget };

// One way to go on from a grid: the digit placed in the cell.
struct Choice {
    int digit;
    int band;
    BandBits cell;
};

// The alternatives of the most constrained place: the open cell with the
// fewest candidates, or, when it has more than two, a digit with fewer
// places in a row or box of a band. Branching on places as well makes
// refuting sparse sets far cheaper than branching on cells alone.
int NarrowestChoices(const band::Grid& grid, Choice (&choices)[9])
{
    int count = 10;
    for (int band = 0; band < 3 && count > 2; ++band)
        for (BandBits open = grid.Open[band]; open && count > 2; open &= open - 1) {
            const BandBits cell = open & (0u - open);
            int here = 0;
            for (int digit = 0; digit < 9; ++digit)
                here += (grid.Of(digit, band) & cell) != 0;
            if (here >= count)
                continue;
            count = 0;
            for (int digit = 0; digit < 9; ++digit)
                if (grid.Of(digit, band) & cell)
                    choices[count++] = {digit, band, cell};
        }
    for (int band = 0; band < 3 && count > 2; ++band)
        for (int digit = 0; digit < 9; ++digit) {
            const BandBits open = grid.Of(digit, band) & grid.Open[band];
            for (int i = 0; i < 3; ++i)
                for (const BandBits unit : {open & (kRowCells << (9 * i)), open & band::BoxCells(i)}) {
                    const int places = std::popcount(unit);
                    if (places < 2 || places >= count)
                        continue;
                    count = 0;
                    for (BandBits bits = unit; bits; bits &= bits - 1)
                        choices[count++] = {digit, band, bits & (0u - bits)};
                }
        }
    return count;
}

// A complete search like band::Search, but one that gives up after `budget`
// branching nodes.
Outcome SearchWithin(const band::Grid& grid, int& budget)
{
    if (band::IsComplete(grid))
        return Outcome::Completion;
    if (--budget < 0)
        return Outcome::OverBudget;
    Choice choices[9];
    const int count = NarrowestChoices(grid, choices);
    for (int i = 0; i < count && i < 9; ++i) {
        band::Grid child = grid;
        band::Propagation propagation(child);
        propagation.Fix(choices[i].digit, choices[i].band, choices[i].cell);
        if (!propagation.Run())
            continue;
        if (const Outcome outcome = SearchWithin(child, budget); outcome != Outcome::NoCompletion)
            return outcome;
    }
    return Outcome::NoCompletion;
}

// Values are 0..9. A budget of 0 asks the counting solver, which decides.
Outcome CompletionWithin(const CellArray& cells, int budget)
{
    if (budget == 0)
        return HasCompletion(cells) ? Outcome::Completion : Outcome::NoCompletion;
    band::Grid grid;
    if (!band::Load(cells, grid))
        return Outcome::NoCompletion;
    return SearchWithin(grid, budget);
}

// The counting solver can search long on boards that a search of a few
// hundred nodes settles.
bool HasCompletionSoon(const CellArray& cells)
{
    Outcome outcome = Outcome::OverBudget;
    for (const int budget : kBudgets)  // the last, 0, always decides
        if (outcome == Outcome::OverBudget)
            outcome = CompletionWithin(cells, budget);
    return outcome == Outcome::Completion;
}

// The deletion filter: each given is left out for good when the rest,
// without it, still has no completion. A given kept had a completion
// without it; the set only shrinks afterwards, so that stays true and the
// result is minimal.
//
// Proving a sparse set unsolvable can take the counting solver long when
// givens that play no part in the contradiction lead its search astray,
// though the set left at the end is often refuted at once. So the passes
// first search with small budgets of nodes, in reading order, and leave
// a given undecided when the budget runs out; each pass works on a smaller
// set than the last, and only what is still undecided at the end goes to
// the unbounded count. Givens left undecided often all play no part, so
// a later pass first tries the needed ones alone. (Reading order beat the
// reverse and an order by crowding of the units; QuickXplain's halving
// made more calls than it saved, since most givens end up in the set.)
CellSet DeletionFilter(const CellArray& unsolvable)
{
    CellSet needed;
    // A value outside 0..9 has no completion even alone.
    for (int index = 0; index < kCellCount; ++index)
        if (At(unsolvable, index) < 0 || At(unsolvable, index) > 9)
            return needed.set(static_cast<std::size_t>(index));
    CellArray kept = unsolvable;
    CellSet undecided;
    for (int index = 0; index < kCellCount; ++index)
        undecided.set(static_cast<std::size_t>(index), At(kept, index) != 0);
    for (const int budget : kBudgets) {
        if (undecided.count() >= 2 && budget != kBudgets[0]) {
            CellArray neededOnly{};
            for (int index = 0; index < kCellCount; ++index)
                if (needed.test(static_cast<std::size_t>(index)))
                    neededOnly[static_cast<std::size_t>(index)] = At(kept, index);
            if (CompletionWithin(neededOnly, budget) == Outcome::NoCompletion)
                return needed;
        }
        for (int r = 0; r < 9 && undecided.any(); ++r)
            for (int c = 0; c < 9; ++c) {
                const auto index = static_cast<std::size_t>(CellIndex(c, r));
                if (!undecided.test(index))
                    continue;
                const std::int32_t v = kept[index];
                kept[index] = 0;
                const Outcome outcome = CompletionWithin(kept, budget);
                if (outcome == Outcome::NoCompletion) {
                    undecided.reset(index);
                    continue;
                }
                kept[index] = v;
                if (outcome == Outcome::Completion) {
                    undecided.reset(index);
                    needed.set(index);
                }
            }
    }
    return needed;
}

}  // namespace

CellSet MinimalUnsolvableSet(const CellArray& cells)
{
    if (ClashingGivens(cells).any())  // no completion
        return DeletionFilter(cells);
    return HasCompletionSoon(cells) ? CellSet{} : DeletionFilter(cells);
}

CellSet ClashingGivens(const CellArray& cells)
{
    CellSet clashing;
    for (int index = 0; index < kCellCount; ++index)
        if (At(cells, index) < 0 || At(cells, index) > 9)
            clashing.set(static_cast<std::size_t>(index));
    for (const Unit& unit : kUnits) {
        int firstAt[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
        for (const int index : unit) {
            const std::int32_t v = At(cells, index);
            if (v < 1 || v > 9)
                continue;
            if (firstAt[v] < 0) {
                firstAt[v] = index;
            } else {
                clashing.set(static_cast<std::size_t>(index));
                clashing.set(static_cast<std::size_t>(firstAt[v]));
            }
        }
    }
    return clashing;
}

Explanation Explain(const CellArray& cells)
{
    if (CellSet clashing = ClashingGivens(cells); clashing.any())
        return {Verdict::Clash, clashing};
    switch (CountSolutions(cells, 2)) {
    case 0: return {Verdict::Core, DeletionFilter(cells)};
    case 1: return {Verdict::Unique, {}};
    default: return {Verdict::Several, {}};
    }
}

std::string ExplainLine(const Explanation& explanation, const CellArray& cells)
{
    std::string line;
    switch (explanation.Kind) {
    case Verdict::Unique: return "unique";
    case Verdict::Several: return "several";
    case Verdict::Clash: line = "clash"; break;
    case Verdict::Core: line = "core"; break;
    }
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c) {
            const int index = CellIndex(c, r);
            if (!explanation.Cells.test(static_cast<std::size_t>(index)))
                continue;
            line += " r";
            line += static_cast<char>('1' + r);
            line += 'c';
            line += static_cast<char>('1' + c);
            if (explanation.Kind == Verdict::Core) {
                line += '=';
                line += std::to_string(At(cells, index));
            }
        }
    return line;
}

std::string ExplainLine(const CellArray& cells) { return ExplainLine(Explain(cells), cells); }

}  // namespace mirabon

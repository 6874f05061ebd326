#include "engine/explain.h"

#include <array>
#include <cstddef>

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

// The deletion filter: each given, in reading order, is left out for good
// when the rest, without it, still has no completion. A given kept had a
// completion without it; the set only shrinks afterwards, so that stays
// true and the result is minimal.
//
// Each question is a count to one, which takes turns between searches of
// different kinds (band_solver.h), so that none costs much more than the
// best of them: the givens that play no part in the contradiction cannot
// lead it astray for long. (Leaving out halves and quarters of the givens
// at once, QuickXplain's way, gives the same set, since each answer is
// exact, but asked nearly twice as much of the solver: most givens end up
// in the set, and a block that cannot go costs a question for nothing.)
CellSet DeletionFilter(const CellArray& unsolvable)
{
    CellSet needed;
    // A value outside 0..9 has no completion even alone.
    for (int index = 0; index < kCellCount; ++index)
        if (At(unsolvable, index) < 0 || At(unsolvable, index) > 9)
            return needed.set(static_cast<std::size_t>(index));
    CellArray kept = unsolvable;
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c) {
            const auto index = static_cast<std::size_t>(CellIndex(c, r));
            const std::int32_t v = kept[index];
            if (v == 0)
                continue;
            kept[index] = 0;
            if (HasCompletion(kept)) {
                kept[index] = v;
                needed.set(index);
            }
        }
    return needed;
}

}  // namespace

CellSet MinimalUnsolvableSet(const CellArray& cells)
{
    if (ClashingGivens(cells).any())  // no completion
        return DeletionFilter(cells);
    return HasCompletion(cells) ? CellSet{} : DeletionFilter(cells);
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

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

// The deletion filter: each given in reading order is left out for good
// when the rest, without it, still has no completion. Every given kept was
// needed at the time it was tried, and leaving out later givens only makes
// the set weaker, so it is still needed at the end: the result is minimal.
// Reading order beat the reverse and an order by crowding of the units, and
// QuickXplain's halving made more calls than it saved: most givens end up
// in the set. Nearly all the time goes into proving sparse sets unsolvable.
CellSet DeletionFilter(const CellArray& unsolvable)
{
    CellArray kept = unsolvable;
    CellSet minimal;
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c) {
            const auto index = static_cast<std::size_t>(CellIndex(c, r));
            const std::int32_t v = kept[index];
            if (v == 0)
                continue;
            kept[index] = 0;
            if (HasCompletion(kept)) {
                kept[index] = v;
                minimal.set(index);
            }
        }
    return minimal;
}

}  // namespace

CellSet MinimalUnsolvableSet(const CellArray& cells)
{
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

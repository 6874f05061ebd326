#include "engine/solver.h"

#include "engine/literal_search.h"

namespace mirabon {

thread_local DigitOrderTable DigitOrder{1, 2, 3, 4, 5, 6, 7, 8, 9};

namespace {

// Clears the seen flags, then walks one unit; false at the first repeated digit.
template <typename CellOfUnit>
bool UnitHasNoDuplicate(const CellArray& cells, CellOfUnit cellOf)
{
    bool seen[10] = {};
    for (int i = 0; i < 9; ++i) {
        const std::int32_t v = cells[static_cast<std::size_t>(cellOf(i))];
        if (v > 0 && seen[v])
            return false;
        seen[v] = true;
    }
    return true;
}

}  // namespace

bool CheckGivens(const CellArray& cells)
{
    for (int c = 0; c < 9; ++c)
        if (!UnitHasNoDuplicate(cells, [c](int i) { return CellIndex(c, i); }))
            return false;
    for (int r = 0; r < 9; ++r)
        if (!UnitHasNoDuplicate(cells, [r](int i) { return CellIndex(i, r); }))
            return false;
    for (int bc = 0; bc < 3; ++bc)
        for (int br = 0; br < 3; ++br)
            if (!UnitHasNoDuplicate(cells, [bc, br](int i) {
                    return CellIndex(3 * bc + i / 3, 3 * br + i % 3);
                }))
                return false;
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

SolveResult Solve(TBoard& board)
{
    const literal::LiteralOutcome outcome = literal::LiteralSolve(board);
    if (outcome.Result != InvalidGivens)
        DigitOrder = outcome.DigitOrder;
    return outcome.Result;
}

}  // namespace mirabon

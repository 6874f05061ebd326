/*
 * Solves a board by mutual recursion: PlaceInBox puts one digit into one box, and NextStep picks
 * the box and digit that follow. Placements go straight into the caller's cells and are taken back
 * when a branch returns unsolved. The solved and budget flags end the recursion at every level.
 */
#include "reference/literal_search.h"

namespace mirabon::literal {

LiteralSearch::LiteralSearch(CellArray& cells, const DigitOrderTable& digitOrder,
                             std::uint64_t stepBudget)
    : cells_(cells), digitOrder_(digitOrder), stepBudget_(stepBudget)
{
}

bool LiteralSearch::Run()
{
    solvedFlag_ = false;
    budgetExhausted_ = false;
    steps_ = 0;
    PlaceInBox(0, 0, 0);
    return solvedFlag_;
}

void LiteralSearch::PlaceInBox(int boxColumn, int boxRow, int digitIndex)
{
    if (Stopped())
        return;
    // With a budget of 5, the sixth call stops here before it touches a cell.
    if (++steps_ > stepBudget_) {
        budgetExhausted_ = true;
        return;
    }
    const std::int32_t v = digitOrder_[static_cast<std::size_t>(digitIndex)];
    const int firstColumn = 3 * boxColumn;
    const int firstRow = 3 * boxRow;

    for (int c = firstColumn; c < firstColumn + 3; ++c)
        for (int r = firstRow; r < firstRow + 3; ++r)
            if (cells_[CellIndex(c, r)] == v) {
                NextStep(boxColumn, boxRow, digitIndex);
                return;
            }

    for (int c = firstColumn; c < firstColumn + 3; ++c)
        for (int r = firstRow; r < firstRow + 3; ++r) {
            std::int32_t& cell = cells_[CellIndex(c, r)];
            // Row and column are enough: the loop above has shown that v is not yet in this box.
            if (cell != 0 || !IsFreeInRowAndColumn(cells_, c, r, v))
                continue;
            cell = v;
            NextStep(boxColumn, boxRow, digitIndex);
            // Returning before the reset below keeps the solution in the cells.
            if (solvedFlag_)
                return;
            // Must come before the budget check, so that a stopped search also restores the cells
            // as it unwinds.
            cell = 0;
            if (budgetExhausted_)
                return;
        }
}

void LiteralSearch::NextStep(int boxColumn, int boxRow, int digitIndex)
{
    if (Stopped())
        return;
    // Box (2, 0) is followed by (0, 1), and (2, 2) by (0, 0) with the next digit.
    if (boxColumn + 1 < 3)
        PlaceInBox(boxColumn + 1, boxRow, digitIndex);
    else if (boxRow + 1 < 3)
        PlaceInBox(0, boxRow + 1, digitIndex);
    else if (digitIndex + 1 < kDigits)
        PlaceInBox(0, 0, digitIndex + 1);
    else
        solvedFlag_ = true;
}

LiteralOutcome LiteralSolve(Board& board, std::uint64_t stepBudget)
{
    board.Mode = BoardMode::Unsolved;
    if (!CheckGivens(board.Cells))
        return {SolveResult::InvalidGivens, true, {}};
    // Built before the search starts writing into these cells.
    const DigitOrderTable order = BuildDigitOrder(board.Cells);
    LiteralSearch search(board.Cells, order, stepBudget);
    if (search.Run()) {
        board.Mode = BoardMode::Solved;
        return {SolveResult::Success, true, order};
    }
    return {SolveResult::NoSolution, !search.BudgetExhausted(), order};
}

}  // namespace mirabon::literal

#pragma once
// The literal depth-first search: one digit in one box per step, digits in
// BuildDigitOrder's order, boxes in reading order, cells of a box column by
// column. It is exact but unbounded (hours on some boards); the program
// solves with the fast solver of engine/solver.h, and tests hold that solver
// to this search's results on boards where this search finishes within a
// step budget.

#include <cstdint>
#include <limits>

#include "engine/board.h"
#include "engine/solver.h"

namespace mirabon::literal {

inline constexpr std::uint64_t kUnlimitedSteps = std::numeric_limits<std::uint64_t>::max();

class LiteralSearch {
public:
    // Searches on the cells given; every step is one call of PlaceInBox.
    // When the budget runs out, every placement is taken back and the
    // search stops without an answer.
    LiteralSearch(CellArray& cells, const DigitOrderTable& digitOrder,
                  std::uint64_t stepBudget = kUnlimitedSteps);

    // Runs PlaceInBox(0, 0, 0); true when the board was completed.
    bool Run();

    bool SolvedFlag() const { return solvedFlag_; }
    bool BudgetExhausted() const { return budgetExhausted_; }
    std::uint64_t Steps() const { return steps_; }

private:
    void PlaceInBox(int boxColumn, int boxRow, int digitIndex);
    void NextStep(int boxColumn, int boxRow, int digitIndex);
    bool Stopped() const { return solvedFlag_ || budgetExhausted_; }

    CellArray& cells_;
    DigitOrderTable digitOrder_;
    std::uint64_t stepBudget_;
    std::uint64_t steps_ = 0;
    bool solvedFlag_ = false;
    bool budgetExhausted_ = false;
};

struct LiteralOutcome {
    SolveResult Result;
    bool Finished;  // false: the budget ran out, Result is NoSolution, cells untouched
    DigitOrderTable DigitOrder;
};

// Solve with the literal search: Mode := Unsolved, CheckGivens,
// BuildDigitOrder, search; Mode := Solved on success.
LiteralOutcome LiteralSolve(Board& board, std::uint64_t stepBudget = kUnlimitedSteps);

}  // namespace mirabon::literal

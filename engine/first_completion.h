#pragma once
// The heart of Solve (the method is explained at the top of solver.cpp),
// open to the tests so that both of its ways of finding the answer can be
// checked on their own.

#include "engine/board.h"
#include "engine/solver.h"

namespace mirabon {

// Branching nodes allowed to the search in search order before the walk
// takes over: the boards with several completions that this search settles
// quickly at all, it settles within that; on the others it only delays the
// walk.
inline constexpr int kInOrderBudget = 30;

// The first completion in the search order of givens that passed
// CheckGivens, written to `cells`; false, with `cells` untouched, when they
// have none. `inOrderBudget` 0 leaves every board with several completions
// to the walk. Allocates nothing.
bool FirstCompletion(const CellArray& givens, const DigitOrderTable& order, CellArray& cells,
                     int inOrderBudget = kInOrderBudget);

}  // namespace mirabon

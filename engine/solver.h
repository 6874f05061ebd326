#pragma once
// The solver: checks the givens and completes the board.
//
// The result on every board is the first completion in this search order
// (the order of the literal search in tests/reference/literal_search.h):
//   digits in BuildDigitOrder's order (most frequent among the givens
//   first, ties to the lower digit), for each digit the nine boxes in
//   reading order, and within a box the cells column by column, each column
//   top to bottom.

#include <array>
#include <cstdint>

#include "engine/board.h"

namespace mirabon {

enum class SolveResult : std::int32_t {
    Success = 0,        // the cells hold a completed grid that keeps every given
    InvalidGivens = 1,  // a digit stands twice in a column, row or box
    NoSolution = 2,     // the givens have no completion
};

using DigitOrderTable = std::array<std::int32_t, kDigits>;

// True when no digit 1..9 stands twice in a column, a row or a box. Empty
// cells never count. A value outside 0..9 makes it false.
bool CheckGivens(const CellArray& cells);

// The digits 1..9, each once, by descending number of givens; equal counts
// keep the lower digit first. With no givens: 1, 2, ..., 9. Solve searches
// in this order.
DigitOrderTable BuildDigitOrder(const CellArray& cells);

// True when digit v stands neither in row r nor in column c. The box is not
// examined.
bool IsFreeInRowAndColumn(const CellArray& cells, std::int32_t c, std::int32_t r, std::int32_t v);

// Solves the board in place: the first completion in the search order above.
// Mode becomes Unsolved at the start and Solved on Success. On InvalidGivens
// and NoSolution the cells are left exactly as they were. A value outside
// 0..9 counts as InvalidGivens. PreSolveCopy and SelectedCell are not
// touched. Takes microseconds on any board and allocates nothing; threads
// may solve boards of their own at the same time.
SolveResult Solve(Board& board);

// The number of completions of the givens, counted up to `limit` (so 2 tells
// "several"). Givens that break the rules (a digit twice in a unit, a value
// outside 0..9) have none. Thread-safe, allocates nothing.
int CountSolutions(const CellArray& cells, int limit);

}  // namespace mirabon

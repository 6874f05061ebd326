#pragma once
// Why a solve came out as it did: which givens clash, whether the givens
// have one completion or several, and, when they have none, a small set of
// givens that is already to blame.
//
// Cells use the board's encoding (board.h): 0 empty, 1..9 a given, cell
// (column c, row r) at element c*9 + r. A CellSet holds one bit per cell at
// the same index. Nothing here touches a Board or any shared state, so
// threads may explain boards of their own at the same time.

#include <bitset>
#include <string>

#include "engine/board.h"

namespace mirabon {

using CellSet = std::bitset<kCellCount>;

// Every given whose digit stands again in its column, its row or its box
// (each of the cells involved, not only the later ones). A value outside
// 0..9 counts as clashing, since it makes Solve report InvalidGivens too.
// Empty when CheckGivens(cells) is true, and only then. One pass over the
// cells.
CellSet ClashingGivens(const CellArray& cells);

// A minimal set of givens without a completion: the cells holding only
// these givens have no completion (CountSolutions gives 0), and without
// any one of them they have one. Empty when the givens have a completion.
// On givens that clash, the set is found the same way, and often is one
// clashing pair. Such sets are not unique; the same givens always give the
// same one, found by leaving out one given at a time in reading order
// while no completion appears: each given, in reading order, is left out
// for good when the givens still there without it have no completion.
// That asks once per given whether a subset has a completion, so it costs
// what those questions take the solver.
CellSet MinimalUnsolvableSet(const CellArray& cells);

enum class Verdict {
    Unique,   // exactly one completion
    Several,  // two or more; Solve shows the first in its search order
    Clash,    // Solve reports InvalidGivens; Cells holds ClashingGivens
    Core,     // Solve reports NoSolution; Cells holds MinimalUnsolvableSet
};

struct Explanation {
    Verdict Kind = Verdict::Unique;
    CellSet Cells;  // the givens to point at; empty for Unique and Several
};

// The explanation of a solve of these givens: clashes come first, as in
// Solve, then the number of completions counted up to two.
Explanation Explain(const CellArray& cells);

// One line of plain ASCII, no line end, for scripts to read:
//   unique
//   several
//   clash r1c2 r1c7 ...          the clashing givens
//   core r2c3=5 r4c3=5 ...       the minimal set, each with its digit
// Cells are named r<row>c<column>, both 1..9, and come in reading order
// (row by row, each row left to right), separated by single spaces.
std::string ExplainLine(const Explanation& explanation, const CellArray& cells);
std::string ExplainLine(const CellArray& cells);

}  // namespace mirabon

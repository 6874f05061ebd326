#pragma once
// What the window tells about a solve beyond its message boxes: the givens
// to blame, marked on the board, and a one-line note under it. Both stay
// until the board next changes.

#include <QString>

#include "engine/explain.h"

namespace mirabon::ui {

struct SolveNote {
    CellSet Marked;  // givens drawn in BoardView's mark colours
    QString Text;    // the line under the board; empty for none
    QString Mark;    // what a marked cell's spoken name adds; empty without marks
};

// What to show once the solve of givens explained so has given its result
// (and closed its message box, if any): the clashing givens; the minimal
// set without a completion, with a line saying so; or, for several
// completions, a line saying that the grid shown is only the first. The
// marks say to a screen reader why a cell is marked.
SolveNote NoteFor(const Explanation& explanation);

}  // namespace mirabon::ui

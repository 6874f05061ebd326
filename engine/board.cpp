/*
 * Clears a board's cells, or saves and restores them through one copy.
 */
#include "engine/board.h"

namespace mirabon {

void ClearBoard(Board& board)
{
    board.Mode = BoardMode::Editing;
    board.Cells.fill(0);
}

void SavePreSolveCopy(Board& board)
{
    board.PreSolveCopy = board.Cells;
}

void RestorePreSolveCopy(Board& board)
{
    // The copy starts zeroed, so restoring before any save empties the cells.
    board.Cells = board.PreSolveCopy;
    board.Mode = BoardMode::Unsolved;
}

}  // namespace mirabon

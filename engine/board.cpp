#include "engine/board.h"

namespace mirabon {

TBoard Board;

void ClearBoard(TBoard& board)
{
    board.Mode = Editing;
    board.Cells.fill(0);
}

void SavePreSolveCopy(TBoard& board)
{
    board.PreSolveCopy = board.Cells;
}

void RestorePreSolveCopy(TBoard& board)
{
    board.Cells = board.PreSolveCopy;
    board.Mode = Unsolved;
}

}  // namespace mirabon

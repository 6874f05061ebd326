#include "engine/board.h"

namespace mirabon {

void ClearBoard(TBoard& board)
{
    board.Mode = BoardMode::Editing;
    board.Cells.fill(0);
}

void SavePreSolveCopy(TBoard& board)
{
    board.PreSolveCopy = board.Cells;
}

void RestorePreSolveCopy(TBoard& board)
{
    board.Cells = board.PreSolveCopy;
    board.Mode = BoardMode::Unsolved;
}

}  // namespace mirabon

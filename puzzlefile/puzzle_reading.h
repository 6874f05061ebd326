#pragma once
// Reading a puzzle file the way the read dialog, a dropped file and the
// window's file argument do: the puzzle text format for its own files, the
// recogniser for puzzles saved in other forms.

#include <string>

#include "engine/board.h"

namespace mirabon {

enum class PuzzleFileRead {
    NotOpened,   // not opened or not a regular file: the board is untouched
    TextFormat,  // read by TextfileToBoard, exactly
    Recognised,  // one puzzle in another form (see puzzle_recogniser.h)
};

// Reads the file at path into the board.
//   - A file that cannot be opened, or is not a regular file: NotOpened,
//     nothing changed; the caller reports it as for TextfileToBoard.
//   - A file with a TAB among its first kRecogniserTextLimit bytes, or one
//     longer than that: TextfileToBoard(path, board), with its result.
//   - Otherwise the recogniser looks at the whole file. When it finds one
//     puzzle: ClearBoard, the puzzle's cells, Recognised (the mode is
//     Editing; SelectedCell and PreSolveCopy are kept, as TextfileToBoard
//     keeps them). When it finds none, or more than one reading:
//     TextfileToBoard(path, board), the result of a file without a TAB
//     before this reader existed.
// The file is opened twice when TextfileToBoard reads it; a file that
// disappears in between gives NotOpened with the board untouched.
PuzzleFileRead ReadPuzzleFile(const std::string& path, Board& board);

}  // namespace mirabon

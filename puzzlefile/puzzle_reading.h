#pragma once
// Reading a puzzle file the way the read dialog, a dropped file and the
// window's file argument do: the puzzle text format for its own files, the
// recogniser for puzzles saved in other forms.

#include <cstddef>
#include <string>

#include "engine/board.h"

namespace mirabon {

enum class PuzzleFileRead {
    NotOpened,       // not opened or not a regular file
    TextFormat,      // read as the puzzle text format, exactly
    Recognised,      // one puzzle in another form (see puzzle_recogniser.h)
    SeveralPuzzles,  // a text with more than one different puzzle
    NoPuzzle,        // nothing that reads as a puzzle (only when refused)
};

struct PuzzleFileResult {
    PuzzleFileRead Status = PuzzleFileRead::NotOpened;
    // With SeveralPuzzles: how many, or 0 for one text that can be read in
    // more than one way.
    std::size_t PuzzleCount = 0;
};

// What becomes of a file in which nothing reads as a puzzle.
enum class FileWithoutPuzzle {
    ReadAsTextFormat,  // the read dialog: the text format's reading, whatever it gives
    Refuse,            // a dropped file, the window's file argument: NoPuzzle
};

// Reads the file at path into the board. The board changes only with
// TextFormat and Recognised: ClearBoard, then the puzzle's cells (the mode
// is Editing; SelectedCell and PreSolveCopy are kept).
//   - A file that cannot be opened, or is not a regular file: NotOpened.
//   - A file with a TAB among its first kRecogniserTextLimit bytes is in the
//     text format: TextFormat, read whole.
//   - Otherwise the recogniser looks at its first kRecogniserTextLimit
//     bytes. One puzzle: Recognised. Several: SeveralPuzzles. None: the text
//     format's reading (TextFormat), or NoPuzzle when refused.
//   - A file holding a NUL byte among those bytes is no text: with Refuse it
//     is NoPuzzle at once.
// The file is opened once, so what is read is one file's content even when
// its name is replaced meanwhile.
PuzzleFileResult ReadPuzzleFile(const std::string& path, Board& board, FileWithoutPuzzle withoutPuzzle);

}  // namespace mirabon

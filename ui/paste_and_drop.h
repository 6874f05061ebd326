#pragma once
// Puzzles that come in as text (the clipboard, dropped text) or as a dropped
// file, in any form the recogniser knows (puzzlefile/puzzle_recogniser.h).

#include <cstddef>
#include <string>

#include <QString>

#include "engine/board.h"

class QMimeData;

namespace mirabon::ui {

// Where a puzzle text came from; it names the source in the message when
// the text holds no puzzle.
enum class PuzzleSource { Clipboard, Drop };

// "<where>に複数のパズル（N 個）があります"; for a count of 0, one text
// that can be read in more than one way, "<where>のパズルは読み方が一つに
// 決まりません".
std::string SeveralPuzzlesMessage(const std::string& where, std::size_t puzzleCount);

// Puts the one puzzle found in the text on the board: its cells, mode
// Editing, no cell selected; PreSolveCopy stays. When the text holds no
// puzzle, or more than one, an error box says so and the board is untouched.
// True when the board changed.
bool PutPuzzleText(const QString& text, PuzzleSource source, Board& board);

// What a drop brings: the first local file it names, else its text. A drop
// that names files only of other machines, or by relative or web addresses,
// brings nothing.
struct DroppedPuzzle {
    enum Kind { Nothing, File, Text };
    Kind What = Nothing;
    QString Content;  // the path (lossless, see platform/qt/path_text.h) or the text
};
DroppedPuzzle DroppedPuzzleOf(const QMimeData& data);

}  // namespace mirabon::ui

#pragma once
// The puzzle text format: one board row per line, the nine cells of a row
// separated by TAB, each cell a decimal number (0 empty, 1..9 a digit).
//
// Written form: exactly 9 lines of 9 one-digit fields, every line ended by
// CR LF: 9 * 19 = 171 bytes.
//
// Read form, wider:
//   - line k is row k, field j (split at TAB) is column j; rows and fields
//     past the ninth are ignored;
//   - LF ends a line, a CR anywhere is dropped, a byte 0x1A ends the input,
//     and the end of the input ends the last line and its last field;
//   - a line is read whole whatever its length; a NUL byte ends the text
//     of its line, as the end of the input ends the last line;
//   - a field is converted leniently: leading blanks, an optional sign,
//     then digits up to the first other character ("5x", "05", "+5", " 5"
//     give 5); only values 1..9 fill a cell, anything else (0, 10, -5, "x5",
//     a blank field, a number outside the 32-bit range) leaves it empty.

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/board.h"

namespace mirabon {

inline constexpr std::size_t kPuzzleTextSize = 171;

// Reads the file at path into the board. False, with the board untouched,
// when the path cannot be opened or is not a regular file (a directory, a
// FIFO, a device). Otherwise ClearBoard, then the file's digits; the mode is
// Editing and SelectedCell and PreSolveCopy are kept. Never blocks on a
// FIFO.
bool TextfileToBoard(const std::string& path, TBoard& board);

// Reads the puzzle text in memory into the cells (cleared first).
void TextToCells(std::string_view text, CellArray& cells);

// The 171-byte written form of the cells.
std::string CellsToText(const CellArray& cells);

// Writes the board in the written form. An existing file is replaced only
// when the whole new content has reached the disk, so a failure leaves it
// as it was. On failure shows "ファイルに出力できません" and returns false.
bool BoardToTextfile(const std::string& path, const TBoard& board);

}  // namespace mirabon

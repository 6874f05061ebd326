#pragma once
// The line form of puzzle collections: one puzzle per line, 81 characters in
// reading order (row 0 from column 0 to 8, then row 1, ...), "1".."9" for a
// given and "0" or "." for an empty cell.

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/board.h"

namespace mirabon {

inline constexpr std::size_t kPuzzleLineLength = 81;

struct PuzzleLineResult {
    bool Ok = false;
    // When not Ok: what is wrong, for a message ("has 80 characters, ...").
    std::string Problem;
};

// Reads one line (without its LF; a final CR is ignored) into the cells
// (column-major). On failure the cells are all 0.
PuzzleLineResult LineToCells(std::string_view line, CellArray& cells);

// The cells (0..9) as a line: digits, "." for an empty cell.
std::string CellsToLine(const CellArray& cells);

}  // namespace mirabon

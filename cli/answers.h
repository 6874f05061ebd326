#pragma once
// What mirabon-solve writes for one puzzle.

#include <string>

#include "cli/puzzle_stream.h"

namespace mirabon::cli {

struct AnswerOptions {
    bool text = false;     // solved boards in the puzzle text format
    bool count = false;    // the number of solutions: 0, 1 or 2+
    bool explain = false;  // a line saying why
    bool convert = false;  // the board as read, not solved
};

// Appends the puzzle's answer to `output`; true when it was solved (or
// converted). Throws std::bad_alloc.
bool AnswerPuzzle(const Puzzle& puzzle, const AnswerOptions& options, std::string& output);

}  // namespace mirabon::cli

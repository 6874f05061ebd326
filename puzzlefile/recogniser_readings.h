#pragma once
// The recogniser's tally: every puzzle read from the text, in the order of
// the text, and what they amount to.

#include <string>
#include <unordered_set>

#include "engine/board.h"
#include "puzzlefile/puzzle_recogniser.h"

namespace mirabon::recogniser {

class Readings {
public:
    // One reading. A reading without a given is not a puzzle and is left
    // out. A complete reading that agrees with all the givens of the puzzle
    // right before it (or before that puzzle's other solutions) is a
    // solution of that puzzle and is left out too.
    void Add(const CellArray& cells, PuzzleShape shape);

    // Part of the text can be cut into rows or columns in more than one way.
    void MarkAmbiguous() { ambiguous_ = true; }
    bool Ambiguous() const { return ambiguous_; }

    RecognisedPuzzle Result() const;

private:
    std::unordered_set<std::string> puzzles_;
    std::unordered_set<std::string> solutions_;
    std::string lastPuzzle_;       // the puzzle read last
    bool afterLastPuzzle_ = false;  // nothing but its solutions read since
    bool ambiguous_ = false;
    CellArray first_{};
    PuzzleShape shape_ = PuzzleShape::None;
};

}  // namespace mirabon::recogniser

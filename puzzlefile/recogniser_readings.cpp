/*
 * Sorts the grids read from a text into puzzles and solutions, then reports whether they amount to
 * none, one or several. Add turns a grid into a string key and judges it against the puzzle read
 * last, so the order of the calls decides what counts as a solution. Result only reads this tally.
 */
#include "puzzlefile/recogniser_readings.h"

#include <algorithm>
#include <cstddef>

namespace mirabon::recogniser {

namespace {

std::string KeyOf(const CellArray& cells)
{
    std::string key(cells.size(), '0');
    for (std::size_t i = 0; i < cells.size(); ++i)
        key[i] = static_cast<char>('0' + cells[i]);
    return key;
}

// Every cell filled, and every given of the puzzle kept.
bool Completes(const std::string& solution, const std::string& puzzle)
{
    for (std::size_t i = 0; i < solution.size(); ++i) {
        if (solution[i] == '0' || (puzzle[i] != '0' && puzzle[i] != solution[i]))
            return false;
    }
    return true;
}

}  // namespace

void Readings::Add(const CellArray& cells, PuzzleShape shape)
{
    if (std::all_of(cells.begin(), cells.end(), [](std::int32_t v) { return v == 0; }))
        return;
    std::string key = KeyOf(cells);
    // Worked out before the key is moved from; afterLastPuzzle_ also keeps Completes from indexing
    // a lastPuzzle_ that is still empty.
    const bool solves = afterLastPuzzle_ && Completes(key, lastPuzzle_);
    // Tested before solves, because a repeated full grid completes itself and yet must stay a
    // puzzle.
    if (puzzles_.count(key) != 0) {
        lastPuzzle_ = std::move(key);
        afterLastPuzzle_ = true;
    } else if (solves) {
        solutions_.insert(std::move(key));
    } else if (solutions_.count(key) != 0) {
        // A known solution met again elsewhere is no new puzzle, but it ends the run of
        // lastPuzzle_.
        afterLastPuzzle_ = false;
    } else {
        if (puzzles_.empty()) {
            first_ = cells;
            shape_ = shape;
        }
        puzzles_.insert(key);
        lastPuzzle_ = std::move(key);
        afterLastPuzzle_ = true;
    }
}

RecognisedPuzzle Readings::Result() const
{
    RecognisedPuzzle result;
    if (ambiguous_) {
        result.Status = Recognition::Ambiguous;
    } else if (puzzles_.size() > 1) {
        result.Status = Recognition::Ambiguous;
        result.PuzzleCount = puzzles_.size();
    } else if (puzzles_.size() == 1) {
        result.Status = Recognition::Found;
        result.Shape = shape_;
        result.Cells = first_;
    }
    return result;
}

}  // namespace mirabon::recogniser

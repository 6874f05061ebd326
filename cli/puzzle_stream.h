#pragma once
// The inputs of mirabon-solve, read piece by piece with memory bounded
// whatever their size and line lengths, told apart by their content as one
// board in the puzzle text format or puzzles in the line form, and cut into
// puzzles in input order.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/board.h"
#include "puzzlefile/puzzle_text_file.h"

namespace mirabon::cli {

enum class InputForm { Text, Line };

// The form of an input whose first line that is not empty is `line` (its
// line end removed; `complete` is false when only its beginning is known):
//   - the line form when the line is a puzzle line (81 cells, then the end
//     or a blank and a comment);
//   - the text format when it holds a TAB, only short fields and at least
//     one number;
//   - otherwise the line form when it is text (its lines are then judged one
//     by one), and nullopt, neither form, when it holds control bytes.
std::optional<InputForm> FormOfFirstLine(std::string_view line, bool complete);

struct Puzzle {
    CellArray Cells{};
    bool Malformed = false;
    std::string Problem;  // when Malformed: "FILE:LINE: the line has ..."
};

// Cuts one input, handed over in pieces, into puzzles:
//   - a UTF-8 byte-order mark at the very start of the input is skipped
//     (in the text format, by the text reader's own rule);
//   - the line form: every line, an empty one too, is one puzzle (an
//     input's last LF does not begin another); the cells are the line's
//     text up to its first blank (space or TAB), whatever follows is a
//     comment, and a final CR is ignored;
//   - the text format: the whole input is one board;
//   - neither form: one Malformed puzzle for the input.
// The form is the one given, or else found from the first line that is not
// empty (FormOfFirstLine); an input without one is in the line form.
class PuzzleInput {
public:
    PuzzleInput(std::string name, std::optional<InputForm> form);
    ~PuzzleInput();
    PuzzleInput(const PuzzleInput&) = delete;
    PuzzleInput& operator=(const PuzzleInput&) = delete;

    // Appends the puzzles that the bytes complete.
    void Feed(std::string_view bytes, std::vector<Puzzle>& puzzles);
    // The end of the input: appends the last puzzle, if any.
    void Finish(std::vector<Puzzle>& puzzles);
    // True when nothing that follows can give another puzzle.
    bool Done() const { return done_; }

private:
    enum class Stage { Detecting, Lines, Text };

    void FeedContent(std::string_view bytes, std::vector<Puzzle>& puzzles);
    std::optional<std::size_t> Detect(std::string_view bytes);
    void Decide(std::optional<InputForm> form, std::vector<Puzzle>& puzzles);
    void Begin(InputForm form);
    void FeedLines(std::string_view bytes, std::vector<Puzzle>& puzzles);
    bool TakeWholeLine(std::string_view line, std::vector<Puzzle>& puzzles);
    void EndLine(std::vector<Puzzle>& puzzles);
    void FeedText(std::string_view bytes, std::vector<Puzzle>& puzzles);
    void EndText(std::vector<Puzzle>& puzzles);

    std::string name_;
    Stage stage_ = Stage::Detecting;
    bool done_ = false;
    // Until the text reader takes over, which has the same rule.
    ByteOrderMarkSkipper mark_;

    // Detecting: the empty lines so far and the beginning of the first
    // line that is not empty.
    std::size_t leadingEmptyLines_ = 0;
    std::string firstLine_;
    std::optional<InputForm> detected_;

    // Lines: the beginning of the current line, its length and where its
    // first blank stands.
    std::string kept_;
    std::size_t lineLength_ = 0;
    std::size_t firstBlank_ = std::string::npos;
    char lastByte_ = 0;
    std::size_t lineNumber_ = 0;

    // Text: the board being read.
    CellArray textCells_{};
    std::unique_ptr<PuzzleTextReader> text_;
};

// Reads the file, or standard input for "-", in pieces through a
// PuzzleInput and hands the puzzles over as they come: after each piece
// that completes some, so that a slow input is answered line by line.
// `deliver(puzzles, mayPause)` takes puzzles from the front of the vector
// and returns false to stop the reading. When `mayPause` is true the input
// may pause before the next piece (it was the last of what one read gave,
// or the end), and `deliver` must take them all; otherwise it may leave
// some for the next call. False with `error` set when the input cannot be
// opened or read (what was read before a read error has been handed over).
// A std::bad_alloc, from the reading or from `deliver`, passes through.
bool ReadPuzzles(const std::string& path, const std::string& name, std::optional<InputForm> form,
                 const std::function<bool(std::vector<Puzzle>&, bool)>& deliver, std::string& error);

}  // namespace mirabon::cli

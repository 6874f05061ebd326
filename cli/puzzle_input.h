#pragma once
// The inputs of mirabon-solve: files (or standard input) read whole, told
// apart as one board in the puzzle text format or puzzles in the line form,
// and cut into puzzles in input order.

#include <optional>
#include <string>
#include <string_view>

#include "engine/board.h"

namespace mirabon::cli {

enum class InputForm { Text, Line };

// The text format when the first line that is not empty holds a TAB;
// otherwise the line form (an empty input is the line form: no puzzle).
InputForm DetectForm(std::string_view content);

struct Puzzle {
    CellArray Cells{};
    bool Malformed = false;
    std::string Problem;  // when Malformed: "FILE:LINE: the line has ..."
};

// Hands out the puzzles of one input in order: the whole input as one board
// in the text format, or one puzzle per line in the line form (a final CR
// of a line is ignored; every line, an empty one too, is one puzzle, but an
// input's last LF does not begin another). `name` names the input in
// messages.
class PuzzleReader {
public:
    PuzzleReader(std::string_view content, InputForm form, std::string name);
    // False when the input has no puzzle left.
    bool Next(Puzzle& puzzle);

private:
    std::string_view rest_;
    InputForm form_;
    std::string name_;
    std::size_t lineNumber_ = 0;
    bool textDone_ = false;
};

// How many puzzles a PuzzleReader hands out for the input.
std::size_t CountPuzzles(std::string_view content, InputForm form);

// The whole content of the file, or of standard input for "-"; nullopt with
// `error` set when it cannot be read (missing, a directory, a read error).
std::optional<std::string> ReadInput(const std::string& path, std::string& error);

}  // namespace mirabon::cli

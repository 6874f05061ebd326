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
//   - a UTF-8 byte-order mark (EF BB BF) at the very start of the input is
//     skipped; anywhere else its bytes are field text like any other;
//   - LF ends a line, a CR anywhere is dropped, a byte 0x1A ends the input,
//     and the end of the input ends the last line and its last field;
//   - a line is read whole whatever its length, in time linear in its
//     length and with memory bounded by nine short fields; a NUL byte ends
//     the text of its line, as the end of the input ends the last line;
//   - a field is converted leniently: leading blanks, an optional sign,
//     then digits up to the first other character ("5x", "05", "+5", " 5"
//     give 5); only values 1..9 fill a cell, anything else (0, 10, -5, "x5",
//     a blank field, a number outside the 32-bit range) leaves it empty.

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/board.h"
#include "puzzlefile/regexp.h"

namespace mirabon {

inline constexpr std::size_t kPuzzleTextSize = 171;

// The UTF-8 byte-order mark that some editors put at the start of a text
// file. Our readers skip it there and only there.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Passes over a byte-order mark at the start of an input that comes in
// pieces, which may split the mark.
class ByteOrderMarkSkipper {
public:
    // Takes the bytes of a mark at the start of the input off the front of
    // `bytes`. Returns the bytes to read before what is left of `bytes`: the
    // beginning of a mark that turned out to be text, or nothing.
    std::string_view Pass(std::string_view& bytes);
    // The end of the input: the beginning of a mark still held, to be read
    // as text.
    std::string_view Finish();
    // True once the start of the input is behind: nothing more is taken.
    bool Passed() const { return passed_; }
    // True when a whole mark was skipped.
    bool Skipped() const { return held_ == kByteOrderMark.size(); }

private:
    std::size_t held_ = 0;
    bool passed_ = false;
};

// Reads the file at path into the board. False, with the board untouched,
// when the path cannot be opened or is not a regular file (a directory, a
// FIFO, a device). Otherwise ClearBoard, then the file's digits; the mode is
// Editing and SelectedCell and PreSolveCopy are kept. Never blocks on a
// FIFO.
bool TextfileToBoard(const std::string& path, Board& board);

// Reads the text form from bytes handed over piece by piece, for inputs
// that are not read whole. The cells are cleared at construction; each
// finished row is stored at once.
class PuzzleTextReader {
public:
    explicit PuzzleTextReader(CellArray& cells);
    ~PuzzleTextReader();
    PuzzleTextReader(const PuzzleTextReader&) = delete;
    PuzzleTextReader& operator=(const PuzzleTextReader&) = delete;

    void Feed(std::string_view bytes);
    // The end of the input, which ends the last line and its last field.
    void Finish();
    // True when nothing more can change the cells: nine rows, 0x1A, Finish.
    bool Done() const { return done_; }

private:
    enum class FieldState { Blanks, Sign, Digits, Settled };

    void Read(std::string_view bytes);
    void KeepFieldByte(char byte);
    void EndLine();
    void StoreRow();

    CellArray& cells_;
    ByteOrderMarkSkipper mark_;
    RegExp fields_;
    std::string line_;  // the kept part of each field, TAB-separated
    FieldState field_ = FieldState::Blanks;
    int significantDigits_ = 0;
    int fieldsEnded_ = 0;
    bool skipLine_ = false;  // past the ninth field or a NUL: only LF matters
    int row_ = 0;
    bool done_ = false;
};

// Reads the puzzle text in memory into the cells (cleared first).
void TextToCells(std::string_view text, CellArray& cells);

// The 171-byte written form of the cells.
std::string CellsToText(const CellArray& cells);

// Writes the board in the written form with WriteFileReplacing: the same
// file, updated; a failed write that went through a copy leaves the file
// as it was. On failure shows "ファイルに出力できません" and returns false.
bool BoardToTextfile(const std::string& path, const Board& board);

}  // namespace mirabon

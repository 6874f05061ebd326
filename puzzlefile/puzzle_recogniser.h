#pragma once
// Finds one 9x9 puzzle in text as people copy it from web pages, forum
// posts, newspaper apps, spreadsheets and mirabon-solve's output.
//
// The text is UTF-8; only its first kRecogniserTextLimit bytes (1 MiB) are
// looked at, so a puzzle that starts before that point and ends after it is
// not found. The work is linear in the size looked at.
//
// Before anything else each character is brought to one ASCII symbol:
// full-width forms U+FF01..U+FF5E become their ASCII letters (０-９ digits,
// ． ＿ ＊ ｘ empties, ｜ ＋ － rules), U+3000 is a space, ・ (U+30FB),
// ･ (U+FF65) and · (U+00B7) are ".", box-drawing characters are rules (the
// vertical ones │ ┃ ║ separate cells like "|"), a byte-order mark is
// dropped, and every other character is plain text. Lines end at LF, CR LF
// or CR. At the start of a line blanks and forum quote marks ("> ", ">>")
// are skipped.
//
// A cell is "1".."9" (a given) or one of "0" "." "-" "_" "*" "x" "X" (empty).
// Spaces and TABs never stand for a cell; they only separate.
//
// The puzzle may stand in one of two shapes:
//
//   Line: 81 cells in reading order (row 0 left to right, then row 1, ...)
//     - as a run of 81 cell characters anywhere in a line, with any text
//       before or after it that is not itself a cell character
//       ("#12 53..7....6..195 ... 79 SE 3.2"); a run of 80 or 82 is not one;
//     - or as a whole line of 81 cells with separators between them
//       (spaces, "|", ",", ";", ":"), such as "5 3 . . 7 . . . . 6 . ...".
//
//   Grid: nine rows of nine cells, one row per line, top row first.
//     - A row line holds exactly nine cells and otherwise only spaces, TABs,
//       "|", ",", ";" or ":" ("53..7....", "5 3 . | . 7 . | . . .").
//     - A line with a TAB, "," or ";" may instead be a row of fields split at
//       that character, each field blank (an empty cell) or one cell
//       character between blanks. A TAB row may have fewer than nine fields
//       (the missing cells are empty), as in the puzzle text format; a "," or
//       ";" row needs nine. Fields after the ninth must be blank. (The text
//       format's lenient fields such as "+5" or "5x" are not taken here.)
//     - Between rows may stand blank lines and rule lines: lines without a
//       given made only of "-", "=", "+", "|", box-drawing characters and
//       other empties ("------+-------+------", "+---+---+---+").
//     - A line of exactly nine empty cells that holds a "-" ("---------",
//       "- - - | - - - | - - -") is either an empty row or a rule: it is a
//       row when the block then has nine rows (or 18, ...), a rule when the
//       block has that without it.
//     - Any other line (a title, a source, a row of ten cells) ends the
//       block. A block of 9 rows is one reading, of 18 two, and so on; a
//       block of more than nine rows that is not a multiple of nine (a
//       header row "1 2 3 4 5 6 7 8 9" above a grid) can be read in more
//       than one way.
//
// Readings without a single given are not puzzles (long dashed rules, empty
// forms) and are left out. Then:
//   - no reading: NoPuzzle;
//   - one reading, or several that all give the same 81 cells (the puzzle
//     both as a line and as a grid, or pasted twice): Found;
//   - readings that differ (two puzzles, a puzzle and its solution, a grid
//     block that can be cut more than one way): Ambiguous.

#include <cstddef>
#include <string_view>

#include "engine/board.h"

namespace mirabon {

inline constexpr std::size_t kRecogniserTextLimit = std::size_t{1} << 20;

enum class Recognition {
    Found,      // exactly one puzzle; Cells holds it
    NoPuzzle,   // nothing that reads as a puzzle with a given
    Ambiguous,  // more than one different reading
};

enum class PuzzleShape {
    None,  // not Found
    Line,  // 81 cells on one line
    Grid,  // nine rows, one per line (the TAB form included)
};

struct RecognisedPuzzle {
    Recognition Status = Recognition::NoPuzzle;
    // Of the first reading found, when Status is Found.
    PuzzleShape Shape = PuzzleShape::None;
    // Column-major, element c*9 + r; 0 empty, 1..9 a given. All 0 unless
    // Status is Found. Givens are taken as written: duplicates in a row,
    // column or box are the solver's business.
    CellArray Cells{};
    // When Status is Ambiguous: how many different puzzles the text holds,
    // or 0 when it is one text that can be read in more than one way.
    std::size_t PuzzleCount = 0;
};

RecognisedPuzzle RecognisePuzzle(std::string_view text);

}  // namespace mirabon

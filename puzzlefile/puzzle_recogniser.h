#pragma once
// Finds one 9x9 puzzle in text as people copy it from web pages, forum
// posts, newspaper apps, spreadsheets and mirabon-solve's output.
//
// The text is UTF-8; only its first kRecogniserTextLimit bytes (1 MiB) are
// looked at. When the text is longer and that point falls inside a line,
// that line is left out too, since what is left of it is not what was
// written. The work is linear in the size looked at.
//
// Before anything else each character is brought to one ASCII symbol:
// full-width forms U+FF01..U+FF5E become their ASCII letters (０-９ digits,
// ． ＿ ＊ ｘ empties, ｜ ＋ － rules), U+3000 and the other wide blanks are
// a space, ・ (U+30FB), ･ (U+FF65) and · (U+00B7) are ".", box-drawing
// characters are rules (the vertical ones │ ┃ ║ are "|"), a byte-order mark
// and zero-width characters are dropped, and every other character is plain
// text. Lines end at LF, CR LF or CR. Forum quote marks at the start of a
// line (">", ">> ", "> > ") are skipped.
//
// A cell is "1".."9" (a given) or one of "0" "." "-" "_" "*" "x" "X"
// (empty). A label is a number, a letter A..I or a..i, or R1..R9, C1..C9,
// with an optional ":", "." or ")" after it.
//
// Line forms (PuzzleShape::Line), the 81 cells in reading order (row 0 left
// to right, then row 1, ...):
//   - A run of exactly 81 cell symbols anywhere in a line, with any text
//     around it that is not itself a cell symbol ("#12 53..7....6..195 ...
//     79 SE 3.2", "solve?bd=5300700006...&mode=1", "puzzle:solution").
//     A "." right after the 81 cells, before a blank, the line's end or
//     anything but a letter, is a sentence's full stop ("... 0079. Hard.").
//     So is the last "." of a run of 81 that uses no other "." and shares
//     its line with other text: 80 cells and a full stop are no puzzle.
//   - A whole line of 81 cells split by blanks or "|" into single cells or
//     equal groups of 3, 9 or 27 ("5 3 . . 7 . ...", "53..7....|6..195...|
//     ..."), or into 81 fields at ",", ";" or TAB; JSON's nine lists of nine
//     ("[[5,3,0,...],[6,0,0,...],...]") or one list of 81.
//   - The line wrapped: consecutive whole lines of 27 cells in those
//     groupings ("530070000 600195000 098000060"; 27 "-" are a rule);
//     three of them are a puzzle, six two, and so on; another number above
//     three can be cut more than one way.
//
// Grid forms (PuzzleShape::Grid), nine rows, one a line, top row first:
//   - A row of cells: exactly nine cell symbols, as single cells or equal
//     groups of three or nine, between blanks and "|" ("53..7....",
//     "5 3 . | . 7 . | . . .", "53. .7. ..."), maybe after a row label
//     ("A | 5 3 . | ...", "1  53. .7. ...").
//   - A row of fields, split at TAB, else at ",", else at ";" (JSON's
//     brackets "[5,3,0,...]," and quotes around a field are dropped), or at
//     "|" in a line with eight bars or more ("| 5 | 3 |   | ..." of a
//     markdown table; the bars at either end frame the row). Each field is
//     blank (an empty cell) or one cell symbol, or, in the first column or
//     after one empty column, a row label. A TAB row may have fewer than
//     nine fields (the missing cells are empty), as in the puzzle text
//     format; a line of fewer than nine blank TAB fields is a blank line;
//     other rows need nine fields. (The text format's lenient fields such
//     as "+5" or "5x" are not taken here.)
//   - The columns of a grid of field rows: nine consecutive columns hold the
//     cells. Before them may stand empty columns and, right before them, a
//     column of row labels; after them only empty columns. Row labels run
//     down the nine rows in sequence: consecutive numbers either way (1..9,
//     a spreadsheet's 2..10, 9..1), A..I, a..i or R1..R9. A column 1, 2,
//     ..., 9 beside nine more columns is labels, not cells; beside eight it
//     is cells. Columns that can be chosen more than one way with different
//     cells (an empty column on both sides) make the grid ambiguous, unless
//     a header row of fields places them.
//   - A header row: nine column labels in order (1..9, A..I, a..i, C1..C9;
//     "1 2 3 4 5 6 7 8 9", "123 456 789", "<TAB>1<TAB>2 ... 9"), with at
//     most one corner word before them. Letter headers never count as a
//     row. A digit header is a header where the block's rows make whole
//     grids only with it above one (a header above a grid and its solution
//     too), or where it is the last of ten rows and the first is none;
//     elsewhere it is a row.
//   - Blank cells: rows of cells (not fields) are read by the places of
//     their symbols first, which rows whose blanks stand for empty cells
//     need; by their words only when that fails. By places:
//       * with "|" or box-drawing bars that box the cells in threes at equal
//         distances ("│ 5 3   │   7   │       │"), the same bars in every
//         row: each box places its cells alike; a line of bars alone is an
//         empty row when the grid needs it to have nine rows;
//       * with two bars that frame each row ("|53  7    |"): evenly spread
//         and centred;
//       * without bars ("53  7", "5 3     7"): evenly spread, one to three
//         places apart, maybe with a wider gap between boxes; at most two
//         columns empty in every row; and no digit twice in a row, column or
//         box, since tables of numbers align too. An empty row cannot be
//         told from a blank line here, so it makes no grid.
//     A place empty in every row is found only when a single placing fits
//     (or a header row of single labels above shows it). Three or more
//     consecutive rows of blank cells that cannot be placed make a grid of
//     whole rows in the same block ambiguous, as it may be their solution;
//     a lone number above a grid ("2024") is only text.
//   - Two grids side by side: nine lines of 18 cells, as single cells or
//     groups of 3 or 9 ("5 3 . . 7 . . . .   5 3 4 6 7 8 9 1 2"), are a
//     left grid and a right grid, read in that order.
//   - Between rows may stand blank lines and rules: lines without a given
//     made of "-", "=", "+", "|", ":", box-drawing characters and empties
//     ("------+-------+------", "+---+---+---+", "|---|---|"). A line of
//     nine "-" ("---------", "- - - | - - - | - - -", fields "|-|-|...|")
//     is a rule, unless the other rows write empty cells as "-": then it is
//     an empty row when the grid needs it to have nine rows (or 18, ...).
//   - Any other line (a title, a source, a row of ten cells) ends the
//     block. A block of 9 rows is one reading, of 18 two, and so on; a
//     block of more than nine rows that no header rows make whole grids of,
//     or that they make whole grids of in two ways, can be read in more
//     than one way.
//
// Readings without a single given are not puzzles (long dashed rules, empty
// forms) and are left out. A complete reading that keeps every given of the
// puzzle read last (with nothing but its solutions read since) is a
// solution of that puzzle and is left out too: a grid followed by its
// solution, "puzzle:solution", a puzzle beside its solution all give the
// puzzle. A solution alone, or before its puzzle, is a puzzle. Then:
//   - no reading: NoPuzzle;
//   - one puzzle, read once or more (as a line and as a grid, pasted
//     twice): Found;
//   - different puzzles: Ambiguous, with their number in PuzzleCount;
//   - a part of the text that can be read in more than one way (ten rows
//     without a header, columns that can be chosen two ways, rows of blank
//     cells that cannot be placed beside a grid): Ambiguous, PuzzleCount 0.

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
    Line,  // 81 cells on one line, or wrapped into three lines of 27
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

#pragma once
// The recogniser's second step: what one line of symbols (see
// recogniser_symbols.h) can be. A line may hold a puzzle by itself (81
// cells); otherwise it is a part of a grid, a rule, or text that ends one.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/board.h"

namespace mirabon::recogniser {

enum class LineKind : std::uint8_t {
    Blank,     // nothing but blanks and quote marks
    Rule,      // no given; decoration between or around rows
    BarOnly,   // vertical bars and blanks: a spacer, or an empty row of a ruled grid with blank cells
    Row,       // one grid row: nine cells, or a row label and nine cells, or fields
    MaybeRow,  // nine empty cells, one of them "-", without a given: an empty row or a rule
    Partial,   // cells between blanks that need their positions to make a row
    Header,    // column labels that are not cells ("A B C D E F G H I")
    Band,      // 27 cells: a third of the 81-cell line
    Double,    // 18 cells: a row of two grids side by side
    Other,     // text: ends a grid
};

enum class LabelFamily : std::uint8_t { None, Number, Upper, Lower, RowR, ColumnC };

// A row or column label: "7", "12", "C", "c", "R3", "C3", with an optional
// ":", "." or ")" after it.
struct Label {
    LabelFamily Family = LabelFamily::None;
    int Index = 0;  // the number, or 1 for "A"
};

// One column of a row: a field of a separated row, or a cell or the label of
// a row of cells.
struct Column {
    char Cell = 0;       // the cell symbol; 0 when the column is not one cell
    Label AsLabel;       // what it names when read as a label
    bool Blank = false;  // an empty field
};

struct PlacedCell {
    int Position;  // the symbol's index in the line
    char Symbol;
};

inline constexpr std::size_t kMaxRowColumns = 12;

struct Line {
    LineKind Kind = LineKind::Other;
    bool HasGiven = false;
    bool HasDash = false;  // a "-" cell

    // Row: the columns, for a row of fields one per field, otherwise the
    // nine cells with the row label first when there is one.
    std::vector<Column> Columns;
    bool Fields = false;  // split at TAB, ",", ";" or "|"
    // Row or Header: the column where nine column labels 1..9 or A..I
    // begin, or -1. A row "1 2 3 4 5 6 7 8 9" is a row and a header.
    int HeaderStart = -1;

    // Band and Double: the cells in order.
    std::vector<std::int32_t> Cells;

    // Lines that are not split into fields: where cells, bars and the first
    // word stand, for grids whose empty cells are blanks.
    std::vector<PlacedCell> Placed;
    std::vector<int> Bars;
    int FirstStart = -1;  // the first word, [FirstStart, FirstEnd)
    int FirstEnd = -1;
    Label FirstLabel;               // the first word read as a row label
    std::vector<int> HeaderPlaces;  // Header or a header row: where the nine labels stand
};

// Reads one line of symbols without its line end. Puzzles the line holds by
// itself (runs of 81 cells, a whole line of 81 separated cells) are appended
// to `puzzles` when it is given.
Line AnalyseLine(std::string_view symbols, std::vector<CellArray>* puzzles);

// The line without forum quote marks before it and blanks after it (TABs
// stay: they bound empty fields). Blanks before unquoted text stay: they
// place the cells of a grid with blank cells.
std::string_view Unquoted(std::string_view symbols);

// Nine labels, top to bottom, that number rows: 1..9 (any run of
// consecutive numbers, either way), A..I, a..i or R1..R9.
bool IsRowLabelSequence(const Label* labels, std::size_t count);

CellArray FromReadingOrder(const std::int32_t* values);

}  // namespace mirabon::recogniser

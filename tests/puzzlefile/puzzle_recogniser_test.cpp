// The recogniser on puzzles as people copy them from pages, posts, apps and
// spreadsheets, and on text that only looks like one.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/board_text.h"
#include "puzzlefile/puzzle_line.h"
#include "puzzlefile/puzzle_recogniser.h"
#include "puzzlefile/puzzle_text_file.h"

namespace mirabon {
namespace {

using testing::CellsFromReadingOrder;
using testing::ReadingOrder;

// Reading order, 0 = empty.
const std::string kPuzzle =
    "530070000600195000098000060800060003400803001700020006060000280000419005000080079";
// Fills the empty cells of kPuzzle and changes none of its givens, which is what lets the
// recogniser take the two as one puzzle with its solution. It completes kOtherPuzzle as well,
// since that has the same givens less one row.
const std::string kSolution =
    "534678912672195348198342567859761423426853791713924856961537284287419635345286179";
// Row 4 empty.
const std::string kOtherPuzzle =
    "530070000600195000098000060800060003000000000700020006060000280000419005000080079";

// kPuzzle with a dot for each 0. Cases that use this text are compared with kPuzzle, so the
// recogniser has to turn the dots into empty cells, and a given changed in one constant must be
// changed in the other.
const std::string kDots =
    "53..7....6..195....98....6.8...6...34..8.3..17...2...6.6....28....419..5....8..79";

// Works on its own copy and swaps each '0', so the input must use 0 for an empty cell. With '-'
// the first row "530070000" becomes "53--7----".
std::string WithEmpty(std::string cells, char empty)
{
    for (char& ch : cells)
        if (ch == '0')
            ch = empty;
    return cells;
}

// Nine lines of nine, "." for an empty cell.
std::string CompactGridOf(const std::string& cells)
{
    // Row r is the nine characters from r * 9 on: row 1 is characters 9 to 17, "600195000", and
    // comes out as "6..195...". Each line takes ten bytes with its line end.
    std::string grid;
    for (std::size_t row = 0; row < 9; ++row)
        grid += WithEmpty(cells.substr(row * 9, 9), '.') + "\n";
    return grid;
}

// Cases cut this text by position. Each row takes ten bytes, so substr(10) drops the first row and
// leaves eight, and the parts before 40 and from 50 on surround the fifth row. Another row length
// would move those cuts.
const std::string kCompactGrid =
    "53..7....\n6..195...\n.98....6.\n8...6...3\n4..8.3..1\n7...2...6\n.6....28.\n...419..5\n....8..79\n";

// The cells with one column emptied. Without the givens of its last column
// a spreadsheet row ends in an empty field, which made a row number look
// like a first cell.
std::string WithoutColumn(std::string cells, std::size_t column)
{
    // The cell of a row stands at row * 9 + column, with columns from 0 to 8, so column 8 clears
    // characters 8, 17 and so on up to 80. Calls can be nested, and one case empties columns 1, 4
    // and 7 that way.
    for (std::size_t row = 0; row < 9; ++row)
        cells[row * 9 + column] = '0';
    return cells;
}
// Five givens go: 3, 1, 6, 5 and 9 in rows 3, 4, 5, 7 and 8, counted from 0. Constants like this
// are built at start-up in the order of their definitions, so kPuzzle has to stand above it.
const std::string kEmptyLastColumn = WithoutColumn(kPuzzle, 8);

// kPuzzle whose first column reads 1 to 9 downwards, like a column of row
// numbers.
std::string WithNumberedFirstColumn(std::string cells)
{
    // Overwrites the first cell whatever it held: row 0 changes from "530070000" to "130070000"
    // and row 2 from "098000060" to "398000060".
    for (std::size_t row = 0; row < 9; ++row)
        cells[row * 9] = static_cast<char>('1' + row);
    return cells;
}
// Written with nine fields a row, this column must be read as cells. With ten fields a row, a
// first column of 1 to 9 is taken as row numbers, so the sequence alone must not decide.
const std::string kNumberedFirstColumn = WithNumberedFirstColumn(kPuzzle);

// Labels for tables whose first field numbers the row. Joined with kEmptyLastColumn, each row has
// ten fields: the number, eight cells and an empty ninth.
const std::vector<std::string> kRowNumbers{"1", "2", "3", "4", "5", "6", "7", "8", "9"};
// Nine empty strings differ from an empty vector: FieldRows then puts a separator ahead of each
// row, which makes an empty leading field. If the last column is empty too, the nine cells could
// start at the first or the second field, so that case expects Ambiguous unless a header row
// places the columns.
const std::vector<std::string> kEmptyFields(9, "");

// Nine rows of fields split at `separator`, an empty cell an empty field;
// row r starts with the field before[r] when `before` is given.
std::string FieldRows(const std::string& cells, char separator, const std::vector<std::string>& before = {})
{
    // Row 0 of kPuzzle with ',' gives "5,3,,,7,,,,", nine fields and eight separators. With "1" in
    // front it becomes "1,5,3,,,7,,,,", ten fields.
    std::string text;
    for (std::size_t row = 0; row < 9; ++row) {
        // An empty vector means no label field at all; any other must hold nine entries, as
        // before[row] is not range-checked.
        if (!before.empty())
            text += before[row] + separator;
        for (std::size_t column = 0; column < 9; ++column) {
            if (column != 0)
                text += separator;
            if (cells[row * 9 + column] != '0')
                text += cells[row * 9 + column];
        }
        text += "\n";
    }
    return text;
}

// A box-drawing grid whose empty cells are blanks, "│ 5 3   │   7   │       │",
// each row after its label when `labels` are given.
std::string BoxedWithBlanks(const std::string& cells, const std::string& labels = "")
{
    // With labels the rules are indented by two blanks, the width of a label and the blank after
    // it, so their corners stay in line with the bars of the rows. Blank cells can be told from
    // padding just by position, so the alignment matters.
    const std::string margin = labels.empty() ? "" : "  ";
    std::string text = margin + "┌───────┬───────┬───────┐\n";
    for (std::size_t row = 0; row < 9; ++row) {
        if (row == 3 || row == 6)
            text += margin + "├───────┼───────┼───────┤\n";
        if (!labels.empty())
            text += std::string(1, labels[row]) + " ";
        for (std::size_t column = 0; column < 9; ++column) {
            // A bar goes before columns 0, 3 and 6, and a last one follows the row. Each cell adds
            // two characters, a blank and then the digit or another blank, so a first box with 5,
            // 3 and an empty cell reads "│ 5 3   │".
            if (column % 3 == 0)
                text += column == 0 ? "│" : " │";
            const char cell = cells[row * 9 + column];
            text += ' ';
            text += cell == '0' ? ' ' : cell;
        }
        text += " │\n";
    }
    return text + margin + "└───────┴───────┴───────┘\n";
}

// Rows with a space for an empty cell, cells one apart or, `spaced`, two;
// `before` ahead of each row, nothing after its last given.
std::string FixedWidth(const std::string& cells, const std::string& before, bool spaced)
{
    std::string text;
    for (std::size_t row = 0; row < 9; ++row) {
        std::string line = before;
        for (std::size_t column = 0; column < 9; ++column) {
            // Adds a blank between cells but not before the first, so column c stands 2 * c
            // characters after `before`, where the compact form has it at c.
            if (spaced && column != 0)
                line += ' ';
            const char cell = cells[row * 9 + column];
            line += cell == '0' ? ' ' : cell;
        }
        // Cuts trailing blanks, so a row can be shorter than nine cells: compact row 0, "53  7
        // ", ends up as "53  7". For a line of blanks alone find_last_not_of gives npos, npos + 1
        // wraps round to 0, and an empty line is written.
        text += line.substr(0, line.find_last_not_of(' ') + 1) + "\n";
    }
    return text;
}

// Compact rows with a space for an empty cell between two bars, under and
// over a rule.
std::string Framed(const std::string& cells)
{
    std::string text = "+---------+\n";
    for (std::size_t row = 0; row < 9; ++row) {
        // Trailing blanks stay here, unlike in FixedWidth, because the closing bar follows them;
        // each row keeps its full nine characters between the bars.
        std::string line = cells.substr(row * 9, 9);
        for (char& cell : line)
            cell = cell == '0' ? ' ' : cell;
        text += "|" + line + "|\n";
    }
    return text + "+---------+\n";
}

// Two grids of spaced cells side by side.
std::string SideBySide(const std::string& left, const std::string& right)
{
    std::string text;
    for (std::size_t row = 0; row < 9; ++row) {
        // Takes the same row of both grids before going on, so one line holds cells of two
        // puzzles. Row 0 of kPuzzle beside its solution gives "5 3 . . 7 . . . .    5 3 4 6 7 8 9
        // 1 2".
        for (const std::string* cells : {&left, &right}) {
            for (std::size_t column = 0; column < 9; ++column) {
                const char cell = (*cells)[row * 9 + column];
                text += cell == '0' ? '.' : cell;
                // Four blanks after the ninth cell, against one between cells, set the two grids
                // apart. They also follow the right grid, so each line ends in blanks.
                text += column == 8 ? "    " : " ";
            }
        }
        text += "\n";
    }
    return text;
}

// Rows as JSON lists of numbers, on one line or one row a line.
std::string JsonRows(const std::string& cells, bool oneLine)
{
    // Both layouts hold the same lists and differ just in line breaks and blanks. All on one line,
    // the text is expected to be found as PuzzleShape::Line; with one row a line, as
    // PuzzleShape::Grid.
    std::string text = oneLine ? "[" : "[\n";
    for (std::size_t row = 0; row < 9; ++row) {
        text += oneLine ? "[" : "  [";
        for (std::size_t column = 0; column < 9; ++column)
            text += std::string(column == 0 ? "" : oneLine ? "," : ", ") + cells[row * 9 + column];
        text += row == 8 ? "]" : oneLine ? "]," : "],\n";
    }
    return text + (oneLine ? "]\n" : "\n]\n");
}

// The first six values say that a puzzle must be found and which cells it must hold; for Listed
// the case itself gives them. The last two say that none may be returned, because nothing
// qualifies or because more than one reading is left. A new value for a found puzzle also needs
// its branch in the test body, or it is compared with kOtherPuzzle.
enum class Expect { Puzzle, Solution, OtherPuzzle, EmptyLastColumn, NumberedFirstColumn, Listed, NoPuzzle, Ambiguous };

// The table fills this by position, so a field can be left out only together with those after it:
// a Listed case has to write the 0 for puzzleCount to reach listed.
struct RecogniseCase {
    // Becomes part of the test's name, so it must be unique in the table and use only letters,
    // digits and underscores.
    const char* name;
    std::string text;
    Expect expect;
    // Compared with the result only when a puzzle is to be found, so those cases have to name Line
    // or Grid. For the others the test expects None whatever stands here.
    PuzzleShape shape = PuzzleShape::None;
    // The default 0 is an expectation too: where one text can be cut in two ways, as with ten rows
    // and no header, the recogniser must report 0 and not 2.
    std::size_t puzzleCount = 0;  // Ambiguous: the number of puzzles reported
    std::string listed = {};      // Listed: the puzzle in reading order
};

// gtest finds this function by argument lookup and prints the case's name in its messages instead
// of the bytes of the struct.
void PrintTo(const RecogniseCase& c, std::ostream* os) { *os << c.name; }

// Many cases mark a boundary. A line of 81 cells is found, while 80 or 82 are refused. Nine dashes
// are a rule when nine other rows exist, and an empty row when there are eight. A full grid after
// a puzzle counts as its solution only if it keeps the givens, and a solution that comes first is
// a second puzzle. The table is built at start-up from the strings above, so their definitions
// must stay ahead of it.
const RecogniseCase kCases[] = {
    // The line form.
    {"LineWithDots", kDots, Expect::Puzzle, PuzzleShape::Line},
    {"LineWithZerosAndRatingAfter", kPuzzle + " 3.2/1.2/1.2 #12\n", Expect::Puzzle, PuzzleShape::Line},
    {"LineWithDashes", WithEmpty(kPuzzle, '-') + "\r\n", Expect::Puzzle, PuzzleShape::Line},
    {"LineWithUnderscores", WithEmpty(kPuzzle, '_'), Expect::Puzzle, PuzzleShape::Line},
    {"LineWithStars", WithEmpty(kPuzzle, '*'), Expect::Puzzle, PuzzleShape::Line},
    {"LineWithXs", WithEmpty(kPuzzle, 'x') + "\tx", Expect::Puzzle, PuzzleShape::Line},
    {"LineWithLabelBefore", "Puzzle 7: " + kDots + "\n", Expect::Puzzle, PuzzleShape::Line},
    {"LineInsideALink", "https://example.org/solve?bd=" + kPuzzle + "&mode=1", Expect::Puzzle,
     PuzzleShape::Line},
    {"LineOfSpacedCells",
     "5 3 . . 7 . . . . 6 . . 1 9 5 . . . . 9 8 . . . . 6 . 8 . . . 6 . . . 3 4 . . 8 . 3 . . 1 "
     "7 . . . 2 . . . 6 . 6 . . . . 2 8 . . . . 4 1 9 . . 5 . . . . 8 . . 7 9",
     Expect::Puzzle, PuzzleShape::Line},
    {"LineOfBoxesBetweenBars",
     "53..7....|6..195...|.98....6.|8...6...3|4..8.3..1|7...2...6|.6....28.|...419..5|....8..79",
     Expect::Puzzle, PuzzleShape::Line},
    {"SolverOutputLine", kSolution + "\n", Expect::Solution, PuzzleShape::Line},
    {"FullWidthLine",
     "５３・・７・・・・６．．１９５．．．＿９８＿＿＿＿６＿８・・・６・・・３４・・８・３・・１"
     "７・・・２・・・６・６・・・・２８・・・・４１９・・５・・・・８・・７９",
     Expect::Puzzle, PuzzleShape::Line},
    {"FullWidthZeros",
     "５３００７００００６００１９５００００９８００００６０８０００６０００３４００８０３００１"
     "７０００２０００６０６００００２８００００４１９００５００００８００７９",
     Expect::Puzzle, PuzzleShape::Line},

    // Grids.
    {"CompactGrid", kCompactGrid, Expect::Puzzle, PuzzleShape::Grid},
    {"CompactGridWithCrLfAndNoFinalLineEnd",
     "530070000\r\n600195000\r\n098000060\r\n800060003\r\n400803001\r\n700020006\r\n060000280\r\n"
     "000419005\r\n000080079",
     Expect::Puzzle, PuzzleShape::Grid},
    {"CompactGridWithOldMacLineEnds",
     "53..7....\r6..195...\r.98....6.\r8...6...3\r4..8.3..1\r7...2...6\r.6....28.\r...419..5\r....8..79\r",
     Expect::Puzzle, PuzzleShape::Grid},
    {"BarsAndPlusRules",
     "+-------+-------+-------+\n"
     "| 5 3 . | . 7 . | . . . |\n| 6 . . | 1 9 5 | . . . |\n| . 9 8 | . . . | . 6 . |\n"
     "+-------+-------+-------+\n"
     "| 8 . . | . 6 . | . . 3 |\n| 4 . . | 8 . 3 | . . 1 |\n| 7 . . | . 2 . | . . 6 |\n"
     "+-------+-------+-------+\n"
     "| . 6 . | . . . | 2 8 . |\n| . . . | 4 1 9 | . . 5 |\n| . . . | . 8 . | . 7 9 |\n"
     "+-------+-------+-------+\n",
     Expect::Puzzle, PuzzleShape::Grid},
    {"CompactBoxesWithShortRules",
     "53.|.7.|...\n6..|195|...\n.98|...|.6.\n---+---+---\n8..|.6.|..3\n4..|8.3|..1\n7..|.2.|..6\n"
     "---+---+---\n.6.|...|28.\n...|419|..5\n...|.8.|.79\n",
     Expect::Puzzle, PuzzleShape::Grid},
    {"DashRulesAndDashEmpties",
     "5 3 - | - 7 - | - - -\n6 - - | 1 9 5 | - - -\n- 9 8 | - - - | - 6 -\n"
     "------+-------+------\n"
     "8 - - | - 6 - | - - 3\n- - - | - - - | - - -\n7 - - | - 2 - | - - 6\n"
     "------+-------+------\n"
     "- 6 - | - - - | 2 8 -\n- - - | 4 1 9 | - - 5\n- - - | - 8 - | - 7 9\n",
     Expect::OtherPuzzle, PuzzleShape::Grid},
    {"AllDashRowIsARowWhenTheGridNeedsIt",
     "53--7----\n6--195---\n-98----6-\n8---6---3\n---------\n7---2---6\n-6----28-\n---419--5\n----8--79\n",
     Expect::OtherPuzzle, PuzzleShape::Grid},
    {"NineDashLinesAreRulesWhenTheGridHasNineRowsWithout",
     "53..7....\n6..195...\n.98....6.\n---------\n8...6...3\n4..8.3..1\n7...2...6\n---------\n"
     ".6....28.\n...419..5\n....8..79\n",
     Expect::Puzzle, PuzzleShape::Grid},
    {"SpacedZerosWithBlankLinesBetweenBands",
     "5 3 0 0 7 0 0 0 0\n6 0 0 1 9 5 0 0 0\n0 9 8 0 0 0 0 6 0\n\n"
     "8 0 0 0 6 0 0 0 3\n4 0 0 8 0 3 0 0 1\n7 0 0 0 2 0 0 0 6\n\n\n"
     "0 6 0 0 0 0 2 8 0\n0 0 0 4 1 9 0 0 5\n0 0 0 0 8 0 0 7 9\n",
     Expect::Puzzle, PuzzleShape::Grid},
    {"OurTabFormAsWritten", CellsToText(CellsFromReadingOrder(kPuzzle)), Expect::Puzzle, PuzzleShape::Grid},
    {"TabFormWithBlankFieldsAndShortRows",
     "5\t3\t\t\t7\n6\t\t\t1\t9\t5\n\t9\t8\t\t\t\t\t6\n8\t\t\t\t6\t\t\t\t3\n4\t\t\t8\t\t3\t\t\t1\n"
     "7\t\t\t\t2\t\t\t\t6\n\t6\t\t\t\t\t2\t8\n\t\t\t4\t1\t9\t\t\t5\n\t\t\t\t8\t\t\t7\t9\n",
     Expect::Puzzle, PuzzleShape::Grid},
    {"SpreadsheetRowsWithAnEmptyRow",
     "5\t3\t\t\t7\t\t\t\t\n6\t\t\t1\t9\t5\t\t\t\n\t9\t8\t\t\t\t\t6\t\n8\t\t\t\t6\t\t\t\t3\n\t\t\t\t\t\t\t\t\n"
     "7\t\t\t\t2\t\t\t\t6\n\t6\t\t\t\t\t2\t8\t\n\t\t\t4\t1\t9\t\t\t5\n\t\t\t\t8\t\t\t7\t9\n",
     Expect::OtherPuzzle, PuzzleShape::Grid},
    {"CommaSeparatedWithEmptyFields",
     "5,3,,,7,,,,\n6,,,1,9,5,,,\n,9,8,,,,,6,\n8,,,,6,,,,3\n4,,,8,,3,,,1\n7,,,,2,,,,6\n,6,,,,,2,8,\n"
     ",,,4,1,9,,,5\n,,,,8,,,7,9\n",
     Expect::Puzzle, PuzzleShape::Grid},
    {"FullWidthGridWithIdeographicSpaces",
     "５　３　・｜・　７　・｜・　・　・\n６　・　・｜１　９　５｜・　・　・\n・　９　８｜・　・　・｜・　６　・\n"
     "－－－－－－＋－－－－－－－＋－－－－－－\n"
     "８　・　・｜・　６　・｜・　・　３\n４　・　・｜８　・　３｜・　・　１\n７　・　・｜・　２　・｜・　・　６\n"
     "－－－－－－＋－－－－－－－＋－－－－－－\n"
     "・　６　・｜・　・　・｜２　８　・\n・　・　・｜４　１　９｜・　・　５\n・　・　・｜・　８　・｜・　７　９\n",
     Expect::Puzzle, PuzzleShape::Grid},
    {"FullWidthCompactGrid",
     "５３．．７．．．．\n６．．１９５．．．\n．９８．．．．６．\n８．．．６．．．３\n４．．８．３．．１\n"
     "７．．．２．．．６\n．６．．．．２８．\n．．．４１９．．５\n．．．．８．．７９\n",
     Expect::Puzzle, PuzzleShape::Grid},
    {"BoxDrawingGrid",
     "┌───────┬───────┬───────┐\n"
     "│ 5 3 . │ . 7 . │ . . . │\n│ 6 . . │ 1 9 5 │ . . . │\n│ . 9 8 │ . . . │ . 6 . │\n"
     "├───────┼───────┼───────┤\n"
     "│ 8 . . │ . 6 . │ . . 3 │\n│ 4 . . │ 8 . 3 │ . . 1 │\n│ 7 . . │ . 2 . │ . . 6 │\n"
     "├───────┼───────┼───────┤\n"
     "│ . 6 . │ . . . │ 2 8 . │\n│ . . . │ 4 1 9 │ . . 5 │\n│ . . . │ . 8 . │ . 7 9 │\n"
     "└───────┴───────┴───────┘\n",
     Expect::Puzzle, PuzzleShape::Grid},

    // Surrounding text.
    {"TitleAndSourceAroundAGrid",
     "Daily puzzle, Tuesday (hard)\n\n" + kCompactGrid + "\nSource: example.org, used with permission\n",
     Expect::Puzzle, PuzzleShape::Grid},
    {"ForumQuote",
     "Alice wrote:\n> Can anyone solve this one?\n>\n> 5 3 . | . 7 . | . . .\n> 6 . . | 1 9 5 | . . .\n"
     "> . 9 8 | . . . | . 6 .\n> ------+-------+------\n> 8 . . | . 6 . | . . 3\n> 4 . . | 8 . 3 | . . 1\n"
     "> 7 . . | . 2 . | . . 6\n> ------+-------+------\n> . 6 . | . . . | 2 8 .\n> . . . | 4 1 9 | . . 5\n"
     "> . . . | . 8 . | . 7 9\n\nSure, the first step is 4 in r5c3.\n",
     Expect::Puzzle, PuzzleShape::Grid},
    {"NestedQuoteOfALine", ">> > " + kDots + "\n> nice one\n", Expect::Puzzle, PuzzleShape::Line},
    {"ByteOrderMarkAndNoBreakSpaces", "\xEF\xBB\xBF" "5\xC2\xA0" "3 . . 7 . . . .\n" + kCompactGrid.substr(10),
     Expect::Puzzle, PuzzleShape::Grid},
    {"SamePuzzleAsLineAndAsGrid", "Line: " + kDots + "\nGrid:\n" + kCompactGrid, Expect::Puzzle,
     PuzzleShape::Line},
    {"SamePuzzlePastedTwice", kCompactGrid + "\n" + kCompactGrid, Expect::Puzzle, PuzzleShape::Grid},
    {"EmptyRulesAroundALineAreNoReading", std::string(81, '-') + "\n" + kDots + "\n" + std::string(81, '.'),
     Expect::Puzzle, PuzzleShape::Line},

    // No puzzle.
    {"EmptyText", "", Expect::NoPuzzle},
    {"Prose", "Hello, I could not paste the puzzle, sorry.\nTry again 2 7 4 tomorrow.\n", Expect::NoPuzzle},
    {"LineOf80", kDots.substr(1), Expect::NoPuzzle},
    {"LineOf82", kDots + "5", Expect::NoPuzzle},
    {"LineBrokenByALetter", kDots.substr(0, 40) + "a" + kDots.substr(41), Expect::NoPuzzle},
    {"GridOfEightRows", kCompactGrid.substr(10), Expect::NoPuzzle},
    {"GridCutByARowOfTenCells", kCompactGrid.substr(0, 40) + "4..8.3..12\n" + kCompactGrid.substr(50),
     Expect::NoPuzzle},
    {"RowWithTextAfterIt", kCompactGrid.substr(0, 9) + " row one\n" + kCompactGrid.substr(10), Expect::NoPuzzle},
    {"EmptyGridAndEmptyLine", CompactGridOf(std::string(81, '0')) + std::string(81, '0'), Expect::NoPuzzle},
    {"OverlongUtf8IsNotADigit", kDots.substr(0, 40) + "\xC0\xB5" + kDots.substr(41), Expect::NoPuzzle},
    {"TextFormatLenientFieldsAreNotCells", "+5\t3x\t7\n", Expect::NoPuzzle},

    // More than one reading.
    {"TwoDifferentLines", kDots + "\n" + kOtherPuzzle + "\n", Expect::Ambiguous, PuzzleShape::None, 2},
    {"TwoGridsBetweenBlankLines", kCompactGrid + "\n" + CompactGridOf(kOtherPuzzle), Expect::Ambiguous,
     PuzzleShape::None, 2},
    {"LineAndADifferentGrid", kOtherPuzzle + "\n\n" + kCompactGrid, Expect::Ambiguous, PuzzleShape::None, 2},
    {"ThreePuzzlesAndARepeat", kDots + "\n" + kOtherPuzzle + "\n" + kCompactGrid + "\n" + kEmptyLastColumn,
     Expect::Ambiguous, PuzzleShape::None, 3},
    {"TwoPuzzlesEachWithItsSolution",
     kPuzzle + ":" + kSolution + "\n" + kOtherPuzzle + ":" + kSolution + "\n", Expect::Ambiguous,
     PuzzleShape::None, 2},
    {"SolutionBeforeThePuzzleIsASecondPuzzle", kSolution + "\n" + kPuzzle + "\n", Expect::Ambiguous,
     PuzzleShape::None, 2},
    {"CompleteGridThatChangesAGivenIsASecondPuzzle",
     kPuzzle + "\n" + "634678912" + kSolution.substr(9) + "\n", Expect::Ambiguous, PuzzleShape::None, 2},
    {"TenRowsWithoutAHeaderCanBeCutTwoWays", "1 2 3 4 5 6 7 8 8\n" + kCompactGrid, Expect::Ambiguous},

    // A puzzle and its solution: the puzzle.
    {"PuzzleAndSolutionOnOneLine", kPuzzle + "," + kSolution + "\n", Expect::Puzzle, PuzzleShape::Line},
    {"PuzzleColonSolution", "#1 " + kPuzzle + ":" + kSolution + " 1\n", Expect::Puzzle, PuzzleShape::Line},
    {"GridAndItsSolutionGrid",
     kCompactGrid + "Solution:\n534678912\n672195348\n198342567\n859761423\n426853791\n713924856\n"
                    "961537284\n287419635\n345286179\n",
     Expect::Puzzle, PuzzleShape::Grid},
    {"GridAndItsSolutionWithoutTextBetween", kCompactGrid + "\n" + CompactGridOf(kSolution), Expect::Puzzle,
     PuzzleShape::Grid},
    {"PuzzleBesideItsSolution", SideBySide(kPuzzle, kSolution), Expect::Puzzle, PuzzleShape::Grid},
    {"BlankCellGridAboveItsSolution", FixedWidth(kPuzzle, "", false) + CompactGridOf(kSolution), Expect::Puzzle,
     PuzzleShape::Grid},
    {"LineAndItsSolutionAsAGrid", kDots + "\n" + CompactGridOf(kSolution), Expect::Puzzle, PuzzleShape::Line},
    {"SolutionRepeatedAfterThePair", kPuzzle + "\n" + kSolution + "\n" + CompactGridOf(kSolution),
     Expect::Puzzle, PuzzleShape::Line},
    {"GridsOfTwoPuzzlesBesideOneAnother", SideBySide(kPuzzle, kOtherPuzzle), Expect::Ambiguous,
     PuzzleShape::None, 2},

    // Spreadsheets and web tables.
    {"TabRowsWithRowNumbers", FieldRows(kEmptyLastColumn, '\t', kRowNumbers), Expect::EmptyLastColumn,
     PuzzleShape::Grid},
    {"CommaRowsWithRowNumbers", FieldRows(kEmptyLastColumn, ',', kRowNumbers), Expect::EmptyLastColumn,
     PuzzleShape::Grid},
    {"TabRowsWithRowNumbersFromTwo",
     FieldRows(kPuzzle, '\t', {"2", "3", "4", "5", "6", "7", "8", "9", "10"}), Expect::Puzzle, PuzzleShape::Grid},
    {"TabRowsWithAnEmptyLeadingColumn", FieldRows(kPuzzle, '\t', kEmptyFields), Expect::Puzzle,
     PuzzleShape::Grid},
    {"EmptyColumnsOnBothSidesCannotBeTold", FieldRows(kEmptyLastColumn, '\t', kEmptyFields), Expect::Ambiguous},
    {"HeaderRowPlacesTheColumns",
     "\t1\t2\t3\t4\t5\t6\t7\t8\t9\n" + FieldRows(kEmptyLastColumn, '\t', kEmptyFields),
     Expect::EmptyLastColumn, PuzzleShape::Grid},
    {"WebTableWithHeaderAndRowNumbers",
     "\t1\t2\t3\t4\t5\t6\t7\t8\t9\n" + FieldRows(kEmptyLastColumn, '\t', kRowNumbers),
     Expect::EmptyLastColumn, PuzzleShape::Grid},
    {"WebTableWithLetterHeaderAndCorner",
     "#\tA\tB\tC\tD\tE\tF\tG\tH\tI\n" + FieldRows(kPuzzle, '\t', kRowNumbers), Expect::Puzzle,
     PuzzleShape::Grid},
    {"RowNumbersWithAGapAreRefused",
     FieldRows(kEmptyLastColumn, '\t', {"1", "2", "3", "5", "6", "7", "8", "9", "10"}), Expect::NoPuzzle},
    {"RowLettersOutOfSequenceAreRefused", FieldRows(kPuzzle, ',', {"A", "B", "C", "D", "E", "F", "G", "I", "H"}),
     Expect::NoPuzzle},
    {"NineColumnsStartingOneToNineAreCells", CellsToText(CellsFromReadingOrder(kNumberedFirstColumn)),
     Expect::NumberedFirstColumn, PuzzleShape::Grid},
    {"MarkdownTable",
     "|   | 1 | 2 | 3 | 4 | 5 | 6 | 7 | 8 | 9 |\n|---|---|---|---|---|---|---|---|---|---|\n" +
         FieldRows(kPuzzle, '|', {"| A ", "| B ", "| C ", "| D ", "| E ", "| F ", "| G ", "| H ", "| I "}),
     Expect::Puzzle, PuzzleShape::Grid},
    {"MarkdownTableWithoutPadding",
     "||1|2|3|4|5|6|7|8|9|\n|-|-|-|-|-|-|-|-|-|-|\n" +
         FieldRows(kPuzzle, '|', {"|A", "|B", "|C", "|D", "|E", "|F", "|G", "|H", "|I"}),
     Expect::Puzzle, PuzzleShape::Grid},
    {"JsonOnOneLine", JsonRows(kPuzzle, true), Expect::Puzzle, PuzzleShape::Line},
    {"JsonOneRowALine", "{\"grid\":\n" + JsonRows(kPuzzle, false) + "}\n", Expect::Puzzle, PuzzleShape::Grid},
    {"JsonOfStrings",
     "[[\"5\",\"3\",\"\",\"\",\"7\",\"\",\"\",\"\",\"\"],\n" + JsonRows(kPuzzle, false).substr(30),
     Expect::Puzzle, PuzzleShape::Grid},
    {"JsonListsOfThreeMayBeBoxes",
     "[[5,3,0],[0,7,0],[0,0,0],[6,0,0],[1,9,5],[0,0,0],[0,9,8],[0,0,0],[0,6,0],[8,0,0],[0,6,0],[0,0,3],"
     "[4,0,0],[8,0,3],[0,0,1],[7,0,0],[0,2,0],[0,0,6],[0,6,0],[0,0,0],[2,8,0],[0,0,0],[4,1,9],[0,0,5],"
     "[0,0,0],[0,8,0],[0,7,9]]",
     Expect::NoPuzzle},

    // Row and column labels.
    {"HeaderRowAboveAGrid", "1 2 3 4 5 6 7 8 9\n" + kCompactGrid, Expect::Puzzle, PuzzleShape::Grid},
    {"HeaderRowAboveAGridAndItsSolution", "1 2 3 4 5 6 7 8 9\n" + kCompactGrid + "\n" + CompactGridOf(kSolution),
     Expect::Puzzle, PuzzleShape::Grid},
    {"HeaderRowBelowAGrid", kCompactGrid + "123456789\n", Expect::Puzzle, PuzzleShape::Grid},
    {"LetterRowsUnderNumberedColumns",
     "    1 2 3   4 5 6   7 8 9\n"
     "A | 5 3 . | . 7 . | . . . |\nB | 6 . . | 1 9 5 | . . . |\nC | . 9 8 | . . . | . 6 . |\n"
     "D | 8 . . | . 6 . | . . 3 |\nE | 4 . . | 8 . 3 | . . 1 |\nF | 7 . . | . 2 . | . . 6 |\n"
     "G | . 6 . | . . . | 2 8 . |\nH | . . . | 4 1 9 | . . 5 |\nI | . . . | . 8 . | . 7 9 |\n",
     Expect::Puzzle, PuzzleShape::Grid},
    {"NumberedRowsUnderGroupedHeader",
     "   123 456 789\n1  53. .7. ...\n2  6.. 195 ...\n3  .98 ... .6.\n4  8.. .6. ..3\n5  4.. 8.3 ..1\n"
     "6  7.. .2. ..6\n7  .6. ... 28.\n8  ... 419 ..5\n9  ... .8. .79\n",
     Expect::Puzzle, PuzzleShape::Grid},
    {"NumberedRowsWithAnEmptyLastColumn",
     "1 5 3 . . 7 . . . .\n2 6 . . 1 9 5 . . .\n3 . 9 8 . . . . 6 .\n4 8 . . . 6 . . . .\n"
     "5 4 . . 8 . 3 . . .\n6 7 . . . 2 . . . .\n7 . 6 . . . . 2 8 .\n8 . . . 4 1 9 . . .\n"
     "9 . . . . 8 . . 7 .\n",
     Expect::EmptyLastColumn, PuzzleShape::Grid},
    {"BoardLikeLabelsCountingDown",
     "9 53..7....\n8 6..195...\n7 .98....6.\n6 8...6...3\n5 4..8.3..1\n4 7...2...6\n3 .6....28.\n"
     "2 ...419..5\n1 ....8..79\n  abcdefghi\n",
     Expect::Puzzle, PuzzleShape::Grid},

    // Grids whose empty cells are blanks.
    {"BoxDrawingWithBlankCells", BoxedWithBlanks(kPuzzle), Expect::Puzzle, PuzzleShape::Grid},
    {"BoxDrawingWithBlankCellsAndAnEmptyLastColumn", BoxedWithBlanks(kEmptyLastColumn), Expect::EmptyLastColumn,
     PuzzleShape::Grid},
    {"BoxDrawingWithBlankCellsAndAnEmptyRow", BoxedWithBlanks(kOtherPuzzle), Expect::OtherPuzzle,
     PuzzleShape::Grid},
    {"BoxDrawingWithTheMiddleOfEveryBoxEmpty", BoxedWithBlanks(WithoutColumn(WithoutColumn(WithoutColumn(kPuzzle, 1), 4), 7)),
     Expect::Listed, PuzzleShape::Grid, 0, WithoutColumn(WithoutColumn(WithoutColumn(kPuzzle, 1), 4), 7)},
    // The one row with a blank cell has nine symbols with its number: by
    // words it would read as a row of cells, shifted.
    {"NumberedBoxRowsWithASingleBlankCell", BoxedWithBlanks(kSolution.substr(0, 34) + "0" + kSolution.substr(35),
                                                            "123456789"),
     Expect::Listed, PuzzleShape::Grid, 0, kSolution.substr(0, 34) + "0" + kSolution.substr(35)},
    {"BoxDrawingWithBlankCellsAndLabels",
     "    1 2 3   4 5 6   7 8 9\n" + BoxedWithBlanks(kPuzzle, "ABCDEFGHI"), Expect::Puzzle, PuzzleShape::Grid},
    {"FixedWidthCompact", FixedWidth(kPuzzle, "", false), Expect::Puzzle, PuzzleShape::Grid},
    {"FixedWidthSpacedAndIndented", FixedWidth(kPuzzle, "    ", true), Expect::Puzzle, PuzzleShape::Grid},
    {"FixedWidthQuoted", FixedWidth(kPuzzle, "> ", false), Expect::Puzzle, PuzzleShape::Grid},
    {"FixedWidthFramed", Framed(kPuzzle), Expect::Puzzle, PuzzleShape::Grid},
    {"FixedWidthWithAnEmptyFirstColumnCannotBePlaced", FixedWidth(WithoutColumn(kPuzzle, 0), "", false),
     Expect::NoPuzzle},
    {"BlankCellsThatCannotBePlacedBesideASolution",
     FixedWidth(WithoutColumn(kPuzzle, 0), "", false) + CompactGridOf(kSolution), Expect::Ambiguous},

    // Other line forms.
    {"LineWrappedAtTwentySeven", kPuzzle.substr(0, 27) + "\n" + kPuzzle.substr(27, 27) + "\n" + kPuzzle.substr(54),
     Expect::Puzzle, PuzzleShape::Line},
    {"LineWrappedWithAnEmptyBand",
     kPuzzle.substr(0, 27) + "\n" + std::string(27, '.') + "\n" + kPuzzle.substr(54) + "\n", Expect::Listed,
     PuzzleShape::Line, 0, kPuzzle.substr(0, 27) + std::string(27, '0') + kPuzzle.substr(54)},
    {"LineWrappedInRowsOfNine",
     "53..7.... 6..195... .98....6.\n8...6...3 4..8.3..1 7...2...6\n.6....28. ...419..5 ....8..79\n",
     Expect::Puzzle, PuzzleShape::Line},
    {"LineEndingASentence", "Try this one: " + kPuzzle + ". It is hard.\n", Expect::Puzzle, PuzzleShape::Line},
    {"DottedLineEndingASentence", "Today: " + kDots + ".\n", Expect::Puzzle, PuzzleShape::Line},
    {"ByteOrderMarkBeforeALine", "\xEF\xBB\xBF" + kDots + "\r\n", Expect::Puzzle, PuzzleShape::Line},
    {"ForumPostWithTitleAndRating",
     "Puzzle #12 (SE 3.2), rated hard\nPosted 2024-01-02 by bob\n\n" + kDots + "\n\nRating: 3.2\n",
     Expect::Puzzle, PuzzleShape::Line},
    {"YearRightAboveAGrid", "2024\n" + kCompactGrid, Expect::Puzzle, PuzzleShape::Grid},

    // What only looks like a puzzle.
    {"EightyCellsAndAFullStop", "Try this one: " + kPuzzle.substr(0, 80) + ". It is hard.\n", Expect::NoPuzzle},
    {"SevenRowsAndTwoDashRules",
     "53..7....\n6..195...\n.98....6.\n---------\n8...6...3\n4..8.3..1\n7...2...6\n---------\n.6....28.\n",
     Expect::NoPuzzle},
    {"Timetable",
     "09:00 - 10:30\n10:00 - 11:30\n11:00 - 12:30\n12:00 - 13:30\n13:00 - 14:30\n14:00 - 15:30\n"
     "15:00 - 16:30\n16:00 - 17:30\n17:00 - 18:30\n",
     Expect::NoPuzzle},
    {"CommaSeparatedDecimals",
     [] {
         // A dot can also stand for an empty cell, so with the commas ignored each line would pass
         // as a row: the first holds 0 . 5 1 . 0 5 1 2. As row + 1 goes no higher than 9, each
         // number that depends on row stays one digit and each line keeps exactly nine symbols.
         // Nine such lines must still not become a grid.
         std::string text;
         // Nine cell symbols a line: "0.5,1.05,1,2".
         for (int row = 0; row < 9; ++row)
             text += std::to_string(row) + ".5,1." + std::to_string(row) + "5," + std::to_string(row + 1) + ",2\n";
         return text;
     }(),
     Expect::NoPuzzle},
    {"NumbersDownAPage", "12\n345\n7\n88\n1234\n5\n67\n890\n23\n", Expect::NoPuzzle},
    {"AlignedTableOfNumbers",
     "1234 5678\n1234 5678\n1234 5678\n1234 5678\n1234 5678\n1234 5678\n1234 5678\n1234 5678\n1234 5678\n",
     Expect::NoPuzzle},
};

class RecogniseTable : public ::testing::TestWithParam<RecogniseCase> {};

// The cases take two paths. Those that expect no puzzle check the status, leave the switch and go
// on to the shared checks at the end. Those that expect one check status, cells and shape and then
// return, since the shared checks would fail for them.
TEST_P(RecogniseTable, FindsThePuzzleOrSaysWhyNot)
{
    const RecogniseCase& c = GetParam();
    const RecognisedPuzzle result = RecognisePuzzle(c.text);
    switch (c.expect) {
    case Expect::NoPuzzle:
        EXPECT_EQ(result.Status, Recognition::NoPuzzle);
        break;
    case Expect::Ambiguous:
        EXPECT_EQ(result.Status, Recognition::Ambiguous);
        EXPECT_EQ(result.PuzzleCount, c.puzzleCount);
        break;
    default: {
        // Each branch is a const string that outlives this body, so the reference binds to the
        // chosen one without a copy. The last branch stands for OtherPuzzle without naming it.
        const std::string& cells = c.expect == Expect::Puzzle            ? kPuzzle
                                   : c.expect == Expect::Solution        ? kSolution
                                   : c.expect == Expect::EmptyLastColumn ? kEmptyLastColumn
                                   : c.expect == Expect::NumberedFirstColumn ? kNumberedFirstColumn
                                   : c.expect == Expect::Listed              ? c.listed
                                                                             : kOtherPuzzle;
        // Ends the test here if nothing was found, as the checks of cells and shape would then
        // only add failures that follow from the status.
        ASSERT_EQ(result.Status, Recognition::Found);
        EXPECT_EQ(ReadingOrder(result.Cells), cells);
        EXPECT_EQ(result.Shape, c.shape);
        return;
    }
    }
    // Reached just for NoPuzzle and Ambiguous. A refused text must leave nothing of a puzzle in
    // the result, so the shape has to be None and the cells those of an empty CellArray.
    EXPECT_EQ(result.Shape, PuzzleShape::None);
    EXPECT_EQ(result.Cells, CellArray{});
}

INSTANTIATE_TEST_SUITE_P(PuzzleRecogniser, RecogniseTable, ::testing::ValuesIn(kCases),
                         [](const auto& testParam) { return std::string(testParam.param.name); });

// Only the first MiB is looked at: a line that ends exactly there is found,
// one byte later it is not.
TEST(PuzzleRecogniser, LooksAtTheFirstMebibyteOnly)
{
    // The filler, one line end and the 81 characters of kDots add up to exactly
    // kRecogniserTextLimit, so the last cell is the last byte inside the limit.
    const std::string filler(kRecogniserTextLimit - kDots.size() - 1, 'a');
    const RecognisedPuzzle atTheEdge = RecognisePuzzle(filler + "\n" + kDots);
    ASSERT_EQ(atTheEdge.Status, Recognition::Found);
    EXPECT_EQ(ReadingOrder(atTheEdge.Cells), kPuzzle);
    // One more 'a' moves the puzzle on by a byte, and its last cell falls outside the limit, which
    // leaves 80 cells on a line that was cut.
    EXPECT_EQ(RecognisePuzzle(filler + "a\n" + kDots).Status, Recognition::NoPuzzle);
}

// A line the limit cuts is not read, since the part that is left is not what
// was written; a cut at the end of a line keeps the line.
TEST(PuzzleRecogniser, DropsTheLineTheLimitCuts)
{
    // The limit falls right after the puzzle's 81 digits.
    const std::string filler(kRecogniserTextLimit - kPuzzle.size() - 1, 'a');
    // Uncut, this line has 162 digits. Its first 81 fill the text up to the limit and look like a
    // whole puzzle, so the recogniser has to notice that the line goes on past the limit.
    EXPECT_EQ(RecognisePuzzle(filler + "\n" + kPuzzle + kSolution).Status, Recognition::NoPuzzle);
    // The limit falls between the last digit and the line end, so the line is complete although
    // its end lies outside. With "\r\n" the byte just past the limit is '\r', which has to count
    // as a line end too. The solution behind it is out of reach.
    for (const char* after : {"\n", "\r\n"}) {
        const RecognisedPuzzle cutAtLineEnd = RecognisePuzzle(filler + "\n" + kPuzzle + after + kSolution);
        ASSERT_EQ(cutAtLineEnd.Status, Recognition::Found);
        EXPECT_EQ(ReadingOrder(cutAtLineEnd.Cells), kPuzzle);
    }
}

// Each canonical form the program writes reads back as the same puzzle.
TEST(PuzzleRecogniser, ProgramsOwnFormsReadBack)
{
    // This puzzle has an empty row, which makes reading back harder: in the tab form that row
    // holds no given, yet it has to count as the fifth of nine.
    const CellArray cells = CellsFromReadingOrder(kOtherPuzzle);
    for (const std::string& text : {CellsToLine(cells), CellsToText(cells)}) {
        const RecognisedPuzzle result = RecognisePuzzle(text);
        ASSERT_EQ(result.Status, Recognition::Found) << text;
        EXPECT_EQ(result.Cells, cells) << text;
    }
}

}  // namespace
}  // namespace mirabon

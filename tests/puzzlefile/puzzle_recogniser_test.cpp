// The recogniser on puzzles as people copy them from pages, posts, apps and
// spreadsheets, and the file reader that chooses between it and the text
// format.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/board_text.h"
#include "common/temp_dir.h"
#include "puzzlefile/puzzle_line.h"
#include "puzzlefile/puzzle_recogniser.h"
#include "puzzlefile/puzzle_text_file.h"

namespace mirabon {
namespace {

using testing::CellsFromReadingOrder;
using testing::ReadingOrder;
using testing::TempDir;
using testing::WriteBytes;

// Reading order, 0 = empty.
const std::string kPuzzle =
    "530070000600195000098000060800060003400803001700020006060000280000419005000080079";
const std::string kSolution =
    "534678912672195348198342567859761423426853791713924856961537284287419635345286179";
// Row 4 empty.
const std::string kOtherPuzzle =
    "530070000600195000098000060800060003000000000700020006060000280000419005000080079";

const std::string kDots =
    "53..7....6..195....98....6.8...6...34..8.3..17...2...6.6....28....419..5....8..79";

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
    std::string grid;
    for (std::size_t row = 0; row < 9; ++row)
        grid += WithEmpty(cells.substr(row * 9, 9), '.') + "\n";
    return grid;
}

const std::string kCompactGrid =
    "53..7....\n6..195...\n.98....6.\n8...6...3\n4..8.3..1\n7...2...6\n.6....28.\n...419..5\n....8..79\n";

enum class Expect { Puzzle, Solution, OtherPuzzle, NoPuzzle, Ambiguous };

struct RecogniseCase {
    const char* name;
    std::string text;
    Expect expect;
    PuzzleShape shape = PuzzleShape::None;
};

void PrintTo(const RecogniseCase& c, std::ostream* os) { *os << c.name; }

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
    {"TwoDifferentLines", kDots + "\n" + kOtherPuzzle + "\n", Expect::Ambiguous},
    {"PuzzleAndSolutionOnOneLine", kPuzzle + "," + kSolution + "\n", Expect::Ambiguous},
    {"GridAndItsSolutionGrid",
     kCompactGrid + "Solution:\n534678912\n672195348\n198342567\n859761423\n426853791\n713924856\n"
                    "961537284\n287419635\n345286179\n",
     Expect::Ambiguous},
    {"TwoGridsBetweenBlankLines", kCompactGrid + "\n" + CompactGridOf(kOtherPuzzle), Expect::Ambiguous},
    {"HeaderRowAboveAGrid", "1 2 3 4 5 6 7 8 9\n" + kCompactGrid, Expect::Ambiguous},
    {"LineAndADifferentGrid", kOtherPuzzle + "\n\n" + kCompactGrid, Expect::Ambiguous},
};

class RecogniseTable : public ::testing::TestWithParam<RecogniseCase> {};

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
        break;
    default: {
        const std::string& cells = c.expect == Expect::Puzzle     ? kPuzzle
                                   : c.expect == Expect::Solution ? kSolution
                                                                  : kOtherPuzzle;
        ASSERT_EQ(result.Status, Recognition::Found);
        EXPECT_EQ(ReadingOrder(result.Cells), cells);
        EXPECT_EQ(result.Shape, c.shape);
        return;
    }
    }
    EXPECT_EQ(result.Shape, PuzzleShape::None);
    EXPECT_EQ(result.Cells, CellArray{});
}

INSTANTIATE_TEST_SUITE_P(PuzzleRecogniser, RecogniseTable, ::testing::ValuesIn(kCases),
                         [](const auto& testParam) { return std::string(testParam.param.name); });

// Only the first MiB is looked at: a line that ends exactly there is found,
// one byte later it is not.
TEST(PuzzleRecogniser, LooksAtTheFirstMebibyteOnly)
{
    const std::string filler(kRecogniserTextLimit - kDots.size() - 1, 'a');
    const RecognisedPuzzle atTheEdge = RecognisePuzzle(filler + "\n" + kDots);
    ASSERT_EQ(atTheEdge.Status, Recognition::Found);
    EXPECT_EQ(ReadingOrder(atTheEdge.Cells), kPuzzle);
    EXPECT_EQ(RecognisePuzzle(filler + "a\n" + kDots).Status, Recognition::NoPuzzle);
}

// Each canonical form the program writes reads back as the same puzzle.
TEST(PuzzleRecogniser, ProgramsOwnFormsReadBack)
{
    const CellArray cells = CellsFromReadingOrder(kOtherPuzzle);
    for (const std::string& text : {CellsToLine(cells), CellsToText(cells)}) {
        const RecognisedPuzzle result = RecognisePuzzle(text);
        ASSERT_EQ(result.Status, Recognition::Found) << text;
        EXPECT_EQ(result.Cells, cells) << text;
    }
}

}  // namespace
}  // namespace mirabon

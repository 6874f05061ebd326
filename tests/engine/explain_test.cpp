#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "common/board_text.h"
#include "common/random_boards.h"
#include "engine/explain.h"
#include "engine/solver.h"

namespace mirabon {
namespace {

using testing::CellsFromReadingOrder;
using testing::ReadingOrder;

// 17 givens, one completion. Changing the 2 at row 7, column 7 into a 5
// leaves it none: box 8 then has room for its 5 only at r9c5, and column 5
// holds a 5 at r4c5.
constexpr char kSample[] =
    "000000010400000000020000000000050407008000300001090000300400200050100000000806000";
constexpr char kSampleWithR7C7Five[] =
    "000000010400000000020000000000050407008000300001090000300400500050100000000806000";

struct ExplainCase {
    const char* name;
    const char* puzzle;
    const char* line;
};

void PrintTo(const ExplainCase& c, std::ostream* os) { *os << c.name; }

const ExplainCase kExplainCases[] = {
    {"UniquePuzzle", kSample, "unique"},
    {"EmptyBoardHasSeveral", ".................................................................................",
     "several"},
    {"FullGridIsUnique",
     "147239568258167349369458127714326895825914736936785214471593682582641973693872451", "unique"},
    {"DuplicateInColumn",
     "..4.......................................................................4......",
     "clash r1c3 r9c3"},
    {"DuplicateInRow",
     "...........................5...5.................................................",
     "clash r4c1 r4c5"},
    // Stored column by column, the cell of row 2 comes first; the line still
    // lists row 1 first.
    {"DuplicateInBoxListedInReadingOrder",
     ".6.......6.......................................................................",
     "clash r1c2 r2c1"},
    {"ThreeOfADigitAndASecondPairAllMarked",
     "3...3...3.............................................................7.........7",
     "clash r1c1 r1c5 r1c9 r8c8 r9c9"},
    {"CellClashingInRowAndColumnMarkedOnce",
     "2.......2.......................................................................2",
     "clash r1c1 r1c9 r9c9"},
    // Every cell of the top-left box but column 3 is taken, and column 3
    // holds the 1 the box still needs.
    {"BoxWithoutRoomForItsDigit",
     "25.......36.......47...........................1.................................",
     "core r1c1=2 r1c2=5 r2c1=3 r2c2=6 r3c1=4 r3c2=7 r6c3=1"},
    {"SampleWithOneGivenChanged", kSampleWithR7C7Five,
     "core r4c5=5 r7c7=5 r8c2=5 r9c4=8 r9c6=6"},
};

class ExplainTable : public ::testing::TestWithParam<ExplainCase> {};

TEST_P(ExplainTable, GivesTheLine)
{
    const ExplainCase& c = GetParam();
    EXPECT_EQ(ExplainLine(CellsFromReadingOrder(c.puzzle)), c.line) << "puzzle " << c.puzzle;
}

INSTANTIATE_TEST_SUITE_P(Explain, ExplainTable, ::testing::ValuesIn(kExplainCases),
                         [](const auto& testParam) { return std::string(testParam.param.name); });

// The verdict agrees with Solve's code and the cells with the line.
TEST(Explain, VerdictMatchesSolveAndCarriesTheCells)
{
    const CellArray cells = CellsFromReadingOrder(kSampleWithR7C7Five);
    Board board;
    board.Cells = cells;
    EXPECT_EQ(Solve(board), SolveResult::NoSolution);
    const Explanation explanation = Explain(cells);
    EXPECT_EQ(explanation.Kind, Verdict::Core);
    EXPECT_EQ(explanation.Cells, MinimalUnsolvableSet(cells));
    EXPECT_EQ(explanation.Cells.count(), 5u);
    EXPECT_TRUE(explanation.Cells.test(CellIndex(6, 6)));  // the changed given

    CellArray clash = cells;
    clash[CellIndex(0, 0)] = 5;  // beside it, in row 1 and box 1
    clash[CellIndex(1, 0)] = 5;
    EXPECT_EQ(Explain(clash).Kind, Verdict::Clash);
    EXPECT_EQ(Explain(clash).Cells, ClashingGivens(clash));
}

// A cell value outside 0..9 is what Solve calls InvalidGivens, so it is
// pointed at as clashing; on its own it has no completion.
TEST(ClashingGivens, ValueOutOfRangeClashes)
{
    CellArray cells{};
    cells[CellIndex(4, 4)] = 10;
    cells[CellIndex(2, 7)] = -1;
    CellSet expected;
    expected.set(CellIndex(4, 4));
    expected.set(CellIndex(2, 7));
    EXPECT_EQ(ClashingGivens(cells), expected);
    EXPECT_EQ(Explain(cells).Kind, Verdict::Clash);

    cells[CellIndex(2, 7)] = 0;
    cells[CellIndex(0, 0)] = 5;
    CellSet alone;
    alone.set(CellIndex(4, 4));
    EXPECT_EQ(MinimalUnsolvableSet(cells), alone);
}

// Brute force over the 20 peers of each cell.
bool RepeatsInAUnit(const CellArray& cells, int column, int row)
{
    const std::int32_t v = cells[static_cast<std::size_t>(CellIndex(column, row))];
    for (int c = 0; c < 9; ++c)
        for (int r = 0; r < 9; ++r) {
            const bool peer = c == column || r == row || (c / 3 == column / 3 && r / 3 == row / 3);
            if (peer && (c != column || r != row) && cells[static_cast<std::size_t>(CellIndex(c, r))] == v)
                return true;
        }
    return false;
}

// Each given is marked exactly when its digit stands again among its peers,
// and a board has marks exactly when CheckGivens refuses it.
TEST(ClashingGivens, MarksExactlyTheRepeatedDigitsOnRandomBoards)
{
    std::mt19937 random(1306);
    for (int trial = 0; trial < 2000; ++trial) {
        const CellArray cells = testing::RandomDigits(trial % 30, random);
        const CellSet clashing = ClashingGivens(cells);
        for (int c = 0; c < 9; ++c)
            for (int r = 0; r < 9; ++r) {
                const bool given = cells[static_cast<std::size_t>(CellIndex(c, r))] != 0;
                EXPECT_EQ(clashing.test(CellIndex(c, r)), given && RepeatsInAUnit(cells, c, r))
                    << ReadingOrder(cells) << " r" << r + 1 << "c" << c + 1;
            }
        EXPECT_EQ(clashing.none(), CheckGivens(cells)) << ReadingOrder(cells);
    }
}

// The set is made of the board's own givens, has no completion, and each
// of its givens is needed: without any one of them there is a completion.
void ExpectMinimalUnsolvable(const CellArray& cells, const CellSet& set)
{
    ASSERT_TRUE(set.any()) << ReadingOrder(cells);
    CellArray kept{};
    for (int index = 0; index < kCellCount; ++index)
        if (set.test(static_cast<std::size_t>(index))) {
            ASSERT_NE(cells[static_cast<std::size_t>(index)], 0) << ReadingOrder(cells);
            kept[static_cast<std::size_t>(index)] = cells[static_cast<std::size_t>(index)];
        }
    EXPECT_EQ(CountSolutions(kept, 1), 0) << ReadingOrder(cells) << " set " << ReadingOrder(kept);
    for (int index = 0; index < kCellCount; ++index) {
        if (!set.test(static_cast<std::size_t>(index)))
            continue;
        CellArray without = kept;
        without[static_cast<std::size_t>(index)] = 0;
        EXPECT_EQ(CountSolutions(without, 1), 1)
            << ReadingOrder(cells) << " set " << ReadingOrder(kept) << " not needed: r"
            << index % 9 + 1 << "c" << index / 9 + 1;
    }
}

TEST(MinimalUnsolvableSet, IsEmptyWhenThereIsACompletion)
{
    std::mt19937 random(77);
    for (const int givens : {0, 17, 30, 81}) {
        const CellArray cells = testing::KeepRandomGivens(testing::RandomValidGrid(random), givens, random);
        EXPECT_TRUE(MinimalUnsolvableSet(cells).none()) << ReadingOrder(cells);
    }
    EXPECT_TRUE(MinimalUnsolvableSet(CellsFromReadingOrder(kSample)).none());
}

TEST(MinimalUnsolvableSet, IsMinimalOnRandomUnsolvableBoards)
{
    std::mt19937 random(2611);
    int unsolvable = 0;
    for (int trial = 0; trial < 300; ++trial) {
        const int givens = 17 + trial % 65;
        const CellArray cells = testing::KeepGivensChangingOne(testing::RandomValidGrid(random), givens, random);
        if (CountSolutions(cells, 1) != 0)
            continue;
        ++unsolvable;
        ExpectMinimalUnsolvable(cells, MinimalUnsolvableSet(cells));
    }
    EXPECT_GT(unsolvable, 100);  // the generator keeps its promise
}

// The set is the one that leaving out the givens one at a time in reading
// order gives, as the header promises: the same givens give the same set,
// whatever shortcut the search takes to it.
TEST(MinimalUnsolvableSet, IsTheDeletionFilterInReadingOrder)
{
    std::mt19937 random(26);
    int unsolvable = 0;
    for (int trial = 0; trial < 200; ++trial) {
        const CellArray cells =
            testing::KeepGivensChangingOne(testing::RandomValidGrid(random), 17 + trial % 30, random);
        if (!CheckGivens(cells) || CountSolutions(cells, 1) != 0)
            continue;
        ++unsolvable;
        CellArray kept = cells;
        CellSet expected;
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 9; ++c) {
                const auto index = static_cast<std::size_t>(CellIndex(c, r));
                const std::int32_t v = kept[index];
                if (v == 0)
                    continue;
                kept[index] = 0;
                if (CountSolutions(kept, 1) != 0) {
                    kept[index] = v;
                    expected.set(index);
                }
            }
        ASSERT_EQ(MinimalUnsolvableSet(cells), expected) << ReadingOrder(cells);
    }
    EXPECT_GT(unsolvable, 50);
}

// Clashing givens have no completion either; the set is then found the same
// way and holds a clash or a deeper contradiction.
TEST(MinimalUnsolvableSet, IsMinimalOnClashingBoards)
{
    std::mt19937 random(404);
    for (int trial = 0; trial < 100; ++trial) {
        const CellArray cells = testing::RandomDigits(12 + trial % 20, random);
        if (CheckGivens(cells))
            continue;
        ExpectMinimalUnsolvable(cells, MinimalUnsolvableSet(cells));
    }
}

// The checked-in hard case, present whether or not the shared data is.
TEST(MinimalUnsolvableSet, IsMinimalOnTheSampleWithOneGivenChanged)
{
    const CellArray cells = CellsFromReadingOrder(kSampleWithR7C7Five);
    ExpectMinimalUnsolvable(cells, MinimalUnsolvableSet(cells));
}

// Hard boards with one completion, from the forum's 2011 "hardest" list in
// the shared benchmark data (not part of the project), each with one given
// changed so that none is left.
struct HardCase {
    int line;    // 1-based, in forum_hardest_1106.txt
    int column;  // 1-based, of the changed given
    int row;
    int digit;   // its new digit
};

const HardCase kHardCases[] = {
    {1, 3, 2, 2}, {1, 7, 5, 8}, {150, 6, 6, 2}, {242, 6, 9, 9}, {326, 5, 7, 3},
};

// Lines of a file, 1-based; empty when it cannot be read.
std::vector<std::string> ReadLines(const std::string& path)
{
    std::ifstream file(path);
    std::vector<std::string> lines{""};
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines.size() > 1 ? lines : std::vector<std::string>{};
}

TEST(MinimalUnsolvableSet, IsMinimalOnHardBoardsWithOneGivenChanged)
{
    const std::string path = std::string(MIRABON_SHARED_DATA_DIR) + "/forum_hardest_1106.txt";
    const std::vector<std::string> lines = ReadLines(path);
    if (lines.empty())
        GTEST_SKIP() << "no benchmark data at " << path;
    for (const HardCase& c : kHardCases) {
        ASSERT_LT(static_cast<std::size_t>(c.line), lines.size()) << path;
        const std::string puzzle = lines[static_cast<std::size_t>(c.line)].substr(0, 81);
        CellArray cells = CellsFromReadingOrder(puzzle);
        ASSERT_EQ(CountSolutions(cells, 2), 1) << "line " << c.line;
        std::int32_t& changed = cells[static_cast<std::size_t>(CellIndex(c.column - 1, c.row - 1))];
        ASSERT_NE(changed, 0) << "line " << c.line;
        changed = c.digit;
        ASSERT_TRUE(CheckGivens(cells)) << "line " << c.line;
        ASSERT_EQ(CountSolutions(cells, 1), 0) << "line " << c.line;
        const CellSet set = MinimalUnsolvableSet(cells);
        EXPECT_TRUE(set.test(CellIndex(c.column - 1, c.row - 1))) << "line " << c.line;
        ExpectMinimalUnsolvable(cells, set);
    }
}

}  // namespace
}  // namespace mirabon

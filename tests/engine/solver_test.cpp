#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/literal_search.h"
#include "engine/solver.h"
#include "common/board_text.h"
#include "common/random_boards.h"

namespace mirabon {
namespace {

using testing::BoardFromReadingOrder;
using testing::ReadingOrder;

// The grid that the search order gives for the empty board.
constexpr char kEmptyBoardGrid[] =
    "147239568258167349369458127714326895825914736936785214471593682582641973693872451";

struct SolveCase {
    const char* name;
    const char* puzzle;
    SolveResult result;
    const char* grid;  // expected cells afterwards; nullptr: the puzzle unchanged
};

void PrintTo(const SolveCase& c, std::ostream* os) { *os << c.name; }

const SolveCase kSolveCases[] = {
    {"EmptyBoardGivesTheSearchOrderGrid", ".................................................................................",
     Success, kEmptyBoardGrid},
    {"FullGridStaysAsItIs", kEmptyBoardGrid, Success, nullptr},
    {"UniquePuzzleGivesItsSolution",
     "53..7....6..195....98....6.8...6...34..8.3..17...2...6.6....28....419..5....8..79",
     Success, "534678912672195348198342567859761423426853791713924856961537284287419635345286179"},
    {"SingleGivenPassesTheCheck", "....5............................................................................",
     Success, "137259468548167239269348517753916824814523796926784153375492681481635972692871345"},
    {"DuplicateInColumnOnly",
     "..4.......................................................................4......",
     InvalidGivens, nullptr},
    {"DuplicateInRowOnly",
     "...........................5...5.................................................",
     InvalidGivens, nullptr},
    {"DuplicateInBoxOnly",
     "6.........6......................................................................",
     InvalidGivens, nullptr},
    // 1 must go in the top-left box, whose only free cells lie in column 2,
    // which already holds a 1: the search ends at its first step.
    {"FirstDigitWithoutRoomInFirstBox",
     "25.......36.......47...........................1.................................",
     NoSolution, nullptr},
};

class SolveTable : public ::testing::TestWithParam<SolveCase> {};

TEST_P(SolveTable, GivesCodeGridAndMode)
{
    const SolveCase& c = GetParam();
    TBoard board = BoardFromReadingOrder(c.puzzle);
    board.SelectedCell = {2, 3};
    board.PreSolveCopy[5] = 4;
    const TBoard before = board;

    EXPECT_EQ(Solve(board), c.result);
    EXPECT_EQ(ReadingOrder(board.Cells),
              c.grid ? std::string(c.grid) : ReadingOrder(before.Cells))
        << "puzzle " << c.puzzle;
    EXPECT_EQ(board.Mode, c.result == Success ? Solved : Unsolved);
    EXPECT_EQ(board.SelectedCell, before.SelectedCell);
    EXPECT_EQ(board.PreSolveCopy, before.PreSolveCopy);
}

INSTANTIATE_TEST_SUITE_P(Solver, SolveTable, ::testing::ValuesIn(kSolveCases),
                         [](const auto& testParam) { return std::string(testParam.param.name); });

TEST(Solver, DigitOrderFollowsGivenCountsWithTiesToTheLowerDigit)
{
    TBoard board;
    board.Cells[CellIndex(0, 0)] = 5;
    board.Cells[CellIndex(4, 4)] = 5;
    board.Cells[CellIndex(1, 3)] = 3;
    board.Cells[CellIndex(5, 7)] = 3;
    board.Cells[CellIndex(8, 8)] = 7;
    EXPECT_EQ(BuildDigitOrder(board.Cells), (DigitOrderTable{3, 5, 7, 1, 2, 4, 6, 8, 9}));
    EXPECT_EQ(Solve(board), Success);
    EXPECT_EQ(DigitOrder, (DigitOrderTable{3, 5, 7, 1, 2, 4, 6, 8, 9}));
}

TEST(Solver, InvalidGivensKeepTheDigitOrderOfTheSolveBefore)
{
    TBoard first;
    first.Cells[CellIndex(0, 0)] = 9;
    ASSERT_EQ(Solve(first), Success);
    TBoard invalid = BoardFromReadingOrder(
        "11...............................................................................");
    EXPECT_EQ(Solve(invalid), InvalidGivens);
    EXPECT_EQ(DigitOrder, (DigitOrderTable{9, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(Solver, SolvingASolvedBoardAgainChangesNothing)
{
    TBoard board;
    ASSERT_EQ(Solve(board), Success);
    const CellArray solved = board.Cells;
    EXPECT_EQ(Solve(board), Success);
    EXPECT_EQ(board.Cells, solved);
    EXPECT_EQ(DigitOrder, (DigitOrderTable{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(Solver, IsFreeInRowAndColumnScansRowAndColumnButNotBox)
{
    CellArray cells{};
    cells[CellIndex(7, 2)] = 4;  // row 2
    cells[CellIndex(3, 8)] = 6;  // column 3
    cells[CellIndex(4, 1)] = 8;  // same box as (3, 2), other row and column
    EXPECT_FALSE(IsFreeInRowAndColumn(cells, 3, 2, 4));
    EXPECT_FALSE(IsFreeInRowAndColumn(cells, 3, 2, 6));
    EXPECT_TRUE(IsFreeInRowAndColumn(cells, 3, 2, 8));
}

TEST(LiteralSearch, NoRoomForTheFirstDigitEndsAfterOneStep)
{
    TBoard board = BoardFromReadingOrder(
        "25.......36.......47...........................1.................................");
    CellArray cells = board.Cells;
    literal::LiteralSearch search(cells, BuildDigitOrder(cells));
    EXPECT_FALSE(search.Run());
    EXPECT_EQ(search.Steps(), 1u);
    EXPECT_EQ(cells, board.Cells);
}

TEST(LiteralSearch, ExhaustedBudgetTakesEveryPlacementBack)
{
    // Consistent givens without a completion: the cell right of 1..8 in
    // row 0 needs a 9, which its column already holds.
    TBoard board = BoardFromReadingOrder(
        "12345678.............................................9...........................");
    const CellArray givens = board.Cells;
    const literal::LiteralOutcome outcome = literal::LiteralSolve(board, 10000);
    EXPECT_FALSE(outcome.Finished);
    EXPECT_EQ(outcome.Result, NoSolution);
    EXPECT_EQ(board.Cells, givens);
    EXPECT_EQ(board.Mode, Unsolved);
}

// Solve must give what the literal search gives, on every board where that
// search ends within its budget.
TEST(SolverProperty, AgreesWithTheLiteralSearchOnRandomBoards)
{
    constexpr std::uint64_t kStepBudget = 200000;
    std::mt19937 random(20261217);
    int finished = 0;
    int solvedCount = 0;
    int failedCount = 0;
    for (int i = 0; i < 3000; ++i) {
        TBoard reference;
        if (i % 3 == 2) {
            reference.Cells = testing::RandomDigits(std::uniform_int_distribution<int>(0, 24)(random), random);
        } else {
            const CellArray grid = testing::RandomValidGrid(random);
            reference.Cells = testing::KeepRandomGivens(
                grid, std::uniform_int_distribution<int>(i % 3 == 0 ? 0 : 22, 81)(random), random);
        }
        TBoard fast = reference;
        const literal::LiteralOutcome expected = literal::LiteralSolve(reference, kStepBudget);
        if (!expected.Finished)
            continue;
        ++finished;
        const SolveResult result = Solve(fast);
        ASSERT_EQ(result, expected.Result) << "board " << ReadingOrder(fast.Cells);
        ASSERT_EQ(ReadingOrder(fast.Cells), ReadingOrder(reference.Cells)) << "board " << i;
        ASSERT_EQ(fast.Mode, reference.Mode);
        if (result != InvalidGivens) {
            ASSERT_EQ(DigitOrder, expected.DigitOrder);
        }
        solvedCount += result == Success;
        failedCount += result == NoSolution;
    }
    EXPECT_GE(finished, 2000);
    EXPECT_GT(solvedCount, 1000);
    EXPECT_GT(failedCount, 0);
}

}  // namespace
}  // namespace mirabon

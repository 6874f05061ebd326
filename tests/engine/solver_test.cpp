/*
 * Checks Solve, CountSolutions, FirstCompletion and the digit order on fixed boards and against
 * independent references. The fixed tables run through parameterized tests, one test per row. The
 * property tests draw boards with RandomBoard from a fixed seed and compare the outcome with the
 * literal search, the slow checker or a run on one thread, keeping the givens apart where solving
 * overwrites the cells. Where such a test keeps tallies, their lower limits make it fail when the
 * draw yields too few boards of some outcome, so a changed generator cannot quietly empty the
 * comparison.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/first_completion.h"
#include "reference/literal_search.h"
#include "engine/solver.h"
#include "common/board_text.h"
#include "common/random_boards.h"
#include "common/worked_puzzle.h"
#include "engine/reference_boards.h"
#include "engine/reference_checker.h"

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

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SolveCase; without it a failing case would be printed as raw bytes.
void PrintTo(const SolveCase& c, std::ostream* os) { *os << c.name; }

// Each duplicate case breaks one kind of unit alone. The two 4s stand in column 2, rows 0 and 8,
// and so in different boxes; the two 6s stand at (0, 0) and (1, 1), which share a box but neither
// row nor column. A check that forgot one kind of unit would fail exactly one of them.
const SolveCase kSolveCases[] = {
    {"EmptyBoardGivesTheSearchOrderGrid", ".................................................................................",
     SolveResult::Success, kEmptyBoardGrid},
    {"FullGridStaysAsItIs", kEmptyBoardGrid, SolveResult::Success, nullptr},
    {"UniquePuzzleGivesItsSolution", testing::kWorkedPuzzle, SolveResult::Success, testing::kWorkedSolution},
    {"SingleGivenPassesTheCheck", "....5............................................................................",
     SolveResult::Success, "137259468548167239269348517753916824814523796926784153375492681481635972692871345"},
    {"DuplicateInColumnOnly",
     "..4.......................................................................4......",
     SolveResult::InvalidGivens, nullptr},
    {"DuplicateInRowOnly",
     "...........................5...5.................................................",
     SolveResult::InvalidGivens, nullptr},
    {"DuplicateInBoxOnly",
     "6.........6......................................................................",
     SolveResult::InvalidGivens, nullptr},
    // 1 must go in the top-left box, whose only free cells lie in column 2,
    // which already holds a 1: the search ends at its first step.
    {"FirstDigitWithoutRoomInFirstBox",
     "25.......36.......47...........................1.................................",
     SolveResult::NoSolution, nullptr},
};

class SolveTable : public ::testing::TestWithParam<SolveCase> {};

// Beyond result and grid, this holds Solve to leaving the selected cell and the pre-solve copy
// alone. Both get recognisable values first, and the comparison copy is taken after that, so a
// reset to defaults would show up.
TEST_P(SolveTable, GivesCodeGridAndMode)
{
    const SolveCase& c = GetParam();
    Board board = BoardFromReadingOrder(c.puzzle);
    board.SelectedCell = {2, 3};
    board.PreSolveCopy[5] = 4;
    const Board before = board;

    EXPECT_EQ(Solve(board), c.result);
    EXPECT_EQ(ReadingOrder(board.Cells),
              c.grid ? std::string(c.grid) : ReadingOrder(before.Cells))
        << "puzzle " << c.puzzle;
    // InvalidGivens and NoSolution both leave the board Unsolved; only the returned result tells
    // them apart.
    EXPECT_EQ(board.Mode, c.result == SolveResult::Success ? BoardMode::Solved : BoardMode::Unsolved);
    EXPECT_EQ(board.SelectedCell, before.SelectedCell);
    EXPECT_EQ(board.PreSolveCopy, before.PreSolveCopy);
}

// The row's name becomes part of the test name, so names in the table must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Solver, SolveTable, ::testing::ValuesIn(kSolveCases),
                         [](const auto& testParam) { return std::string(testParam.param.name); });

TEST(Solver, DigitOrderFollowsGivenCountsWithTiesToTheLowerDigit)
{
    Board board;
    board.Cells[CellIndex(0, 0)] = 5;
    board.Cells[CellIndex(4, 4)] = 5;
    board.Cells[CellIndex(1, 3)] = 3;
    board.Cells[CellIndex(5, 7)] = 3;
    board.Cells[CellIndex(8, 8)] = 7;
    // 3 and 5 occur twice each, so the tie puts 3 first; 7 occurs once and comes next; the digits
    // that do not occur follow in ascending order.
    EXPECT_EQ(BuildDigitOrder(board.Cells), (DigitOrderTable{3, 5, 7, 1, 2, 4, 6, 8, 9}));
    EXPECT_EQ(Solve(board), SolveResult::Success);
}

TEST(Solver, SolvingASolvedBoardAgainChangesNothing)
{
    Board board;
    ASSERT_EQ(Solve(board), SolveResult::Success);
    const CellArray solved = board.Cells;
    EXPECT_EQ(Solve(board), SolveResult::Success);
    EXPECT_EQ(board.Cells, solved);
    // In a full grid each digit occurs nine times, so the order is decided by the tie rule alone
    // and comes out as 1 to 9.
    EXPECT_EQ(BuildDigitOrder(solved), (DigitOrderTable{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

// CountSolutions leaves the check of the givens to the loading of the grid:
// every board that CheckGivens refuses must have no completion there too.
TEST(Solver, CountSolutionsFindsNoneWhereCheckGivensRefuses)
{
    // A value of 0 means that nothing is written over the puzzle, so a case cannot use it to clear
    // a cell. The separate value is needed because one character per cell cannot express 10, -1 or
    // the limits of the integer type.
    struct Case {
        const char* name;
        const char* puzzle;
        int column = 0, row = 0, value = 0;  // a value written over the puzzle's cell
    };
    // A board with many completions, so that nothing but the fault makes
    // the count zero.
    constexpr char kOneGiven[] = "....5............................................................................";
    // The cases with two or more 5s differ in which units the pair shares, and the full grid ends
    // in 5 instead of 1, which puts 5 twice in row 8. The out-of-range values land on empty cells,
    // except the highest one, which replaces the given 5 at (4, 0).
    const Case cases[] = {
        {"TwiceWhereRowMeetsBox", "55..............................................................................."},
        {"TwiceInRowOtherBoxes", "5.......5........................................................................"},
        // The band's pairings would drop the given in the middle and keep the
        // grid; only a long search would find that it has no completion.
        {"TwiceInRowAndInBox", "5..5........5...................................................................."},
        {"TwiceInBoxOtherRows", "5.........5......................................................................"},
        {"TwiceInColumnOtherBands", "....5.......................................................................5...."},
        {"OneCellOfAFullGridChanged", "147239568258167349369458127714326895825914736936785214471593682582641973693872455"},
        {"TenInACell", kOneGiven, 4, 4, 10},
        {"MinusOneInACell", kOneGiven, 8, 8, -1},
        {"LowestIntInACell", kOneGiven, 0, 0, std::numeric_limits<std::int32_t>::min()},
        {"HighestIntInACell", kOneGiven, 4, 0, std::numeric_limits<std::int32_t>::max()},
    };
    for (const Case& c : cases) {
        CellArray cells = testing::CellsFromReadingOrder(c.puzzle);
        if (c.value != 0)
            cells[static_cast<std::size_t>(CellIndex(c.column, c.row))] = c.value;
        // Guards the table itself: a case that CheckGivens accepted would say nothing about the
        // rule under test.
        ASSERT_FALSE(CheckGivens(cells)) << c.name;
        EXPECT_EQ(CountSolutions(cells, 2), 0) << c.name;
        EXPECT_EQ(CountSolutions(cells, 1), 0) << c.name;
    }
    // The counterpart of the zeros above: the base board without a written value reaches the limit
    // of 2, so the zeros come from the fault and not from the board.
    EXPECT_EQ(CountSolutions(testing::CellsFromReadingOrder(kOneGiven), 2), 2);
}

// A digit that only the box holds is still reported as free, so whoever places digits by this
// function has to keep the box rule separately.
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
    Board board = BoardFromReadingOrder(
        "25.......36.......47...........................1.................................");
    CellArray cells = board.Cells;
    // Each of the digits 1 to 7 is given once, so the tie rule makes 1 the first digit to place,
    // and the top-left box is where it fails. The search runs on a copy, which leaves the board's
    // cells to compare with.
    literal::LiteralSearch search(cells, BuildDigitOrder(cells));
    EXPECT_FALSE(search.Run());
    EXPECT_EQ(search.Steps(), 1u);
    EXPECT_EQ(cells, board.Cells);
}

TEST(LiteralSearch, ExhaustedBudgetTakesEveryPlacementBack)
{
    // Consistent givens without a completion: the cell right of 1..8 in
    // row 0 needs a 9, which its column already holds.
    Board board = BoardFromReadingOrder(
        "12345678.............................................9...........................");
    const CellArray givens = board.Cells;
    const literal::LiteralOutcome outcome = literal::LiteralSolve(board, 10000);
    EXPECT_FALSE(outcome.Finished);
    // An exhausted budget also reports NoSolution, though nothing has been proved. Callers must
    // look at Finished before they trust Result.
    EXPECT_EQ(outcome.Result, SolveResult::NoSolution);
    EXPECT_EQ(board.Cells, givens);
    EXPECT_EQ(board.Mode, BoardMode::Unsolved);
}

// The kinds of boards that the property tests draw.
enum class BoardKind { FewGivens, SeveralCompletions, GivensOfAGrid, OneGivenChanged, RandomDigits };

// The first three kinds keep cells of a valid grid. Changing one given can break the check of the
// givens or leave consistent givens without a completion, and random digits may clash outright, so
// these two kinds supply the failing results.
CellArray RandomBoard(BoardKind kind, std::mt19937& random)
{
    auto between = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    switch (kind) {
    case BoardKind::FewGivens:
        return testing::KeepRandomGivens(testing::RandomValidGrid(random), between(0, 12), random);
    case BoardKind::SeveralCompletions:
        return testing::KeepRandomGivens(testing::RandomValidGrid(random), between(13, 30), random);
    case BoardKind::GivensOfAGrid:
        return testing::KeepRandomGivens(testing::RandomValidGrid(random), between(22, 81), random);
    case BoardKind::OneGivenChanged:
        return testing::KeepGivensChangingOne(testing::RandomValidGrid(random), between(8, 40), random);
    case BoardKind::RandomDigits:
        return testing::RandomDigits(between(0, 24), random);
    }
    // Each enumerator returns inside the switch; only a value outside the enum would get here.
    return {};
}

// The tests pick a kind with i % 5, so the modulus has to change with the number of entries here.
constexpr BoardKind kAllKinds[] = {BoardKind::FewGivens, BoardKind::SeveralCompletions,
                                   BoardKind::GivensOfAGrid, BoardKind::OneGivenChanged,
                                   BoardKind::RandomDigits};

// Solve must give what the literal search gives, on every board where that
// search ends within its budget.
TEST(SolverProperty, AgreesWithTheLiteralSearchOnRandomBoards)
{
    constexpr std::uint64_t kStepBudget = 100000;
    std::mt19937 random(20261217);
    int finished = 0;
    // Indexed by the numeric value of SolveResult, so the enum's values must stay within 0 to 2.
    int results[3] = {};
    int several = 0;
    for (int i = 0; i < 6000; ++i) {
        Board reference;
        reference.Cells = RandomBoard(kAllKinds[i % 5], random);
        const CellArray givens = reference.Cells;
        // Copied before the literal search runs, because that search writes its completion into
        // reference.
        Board fast = reference;
        const literal::LiteralOutcome expected = literal::LiteralSolve(reference, kStepBudget);
        // An unfinished search has no verdict to compare with, so the board is dropped; the lower
        // limit on finished allows at most 500 of the 6000 to go this way.
        if (!expected.Finished)
            continue;
        ++finished;
        const SolveResult result = Solve(fast);
        ASSERT_EQ(result, expected.Result) << "board " << ReadingOrder(givens);
        ASSERT_EQ(ReadingOrder(fast.Cells), ReadingOrder(reference.Cells)) << "board " << ReadingOrder(givens);
        ASSERT_EQ(fast.Mode, reference.Mode);
        if (result != SolveResult::InvalidGivens) {
            ASSERT_EQ(BuildDigitOrder(givens), expected.DigitOrder);
        }
        ++results[static_cast<int>(result)];
        // Counts boards with at least two completions, where a solver could return a valid grid
        // that is not the first one in search order. CountSolutions runs only after a success.
        several += result == SolveResult::Success && CountSolutions(givens, 2) == 2;
    }
    EXPECT_GE(finished, 5500);
    EXPECT_GT(results[static_cast<int>(SolveResult::Success)], 2000);
    EXPECT_GT(results[static_cast<int>(SolveResult::InvalidGivens)], 200);
    EXPECT_GT(results[static_cast<int>(SolveResult::NoSolution)], 250);
    EXPECT_GT(several, 1500);
}

// Where the literal search would run long, the first completion in search
// order is built from its definition by the independent slow checker. Both
// ways of the solver are held to it: the search in search order (with a
// large budget) and the walk (with none).
TEST(SolverProperty, AgreesWithTheDefinitionOnSparseAndContradictoryBoards)
{
    std::mt19937 random(7041);
    // The changed kind is listed twice, so it makes up 150 of the 300 boards; it is the only kind
    // here that can end without a completion.
    constexpr BoardKind kKinds[] = {BoardKind::FewGivens, BoardKind::SeveralCompletions,
                                    BoardKind::OneGivenChanged, BoardKind::OneGivenChanged};
    int results[3] = {};
    for (int i = 0; i < 300; ++i) {
        const BoardKind kind = kKinds[i % 4];
        const CellArray givens = RandomBoard(kind, random);
        Board board;
        board.Cells = givens;
        const SolveResult result = Solve(board);
        ++results[static_cast<int>(result)];
        // The slow checker has a single answer for having no completion, which is compared with
        // NoSolution below, so refused givens would fail there.
        if (result == SolveResult::InvalidGivens)
            continue;
        // Built from the givens, since Solve has already filled board.Cells; a full grid would
        // give the order 1 to 9 whatever the givens were.
        const DigitOrderTable order = BuildDigitOrder(givens);
        const std::optional<CellArray> expected = testing::FirstCompletionByDefinition(givens, order);
        ASSERT_EQ(result, expected ? SolveResult::Success : SolveResult::NoSolution) << "board " << ReadingOrder(givens);
        const std::string expectedGrid = ReadingOrder(expected ? *expected : givens);
        ASSERT_EQ(ReadingOrder(board.Cells), expectedGrid) << "board " << ReadingOrder(givens);
        for (const int budget : {0, 1000000}) {
            // Starts afresh from the givens for each budget. When there is no completion, the
            // cells must equal the givens afterwards, so a placement left behind by a failed
            // search is caught too.
            CellArray cells = givens;
            ASSERT_EQ(FirstCompletion(givens, order, cells, budget), expected.has_value())
                << "budget " << budget << ", board " << ReadingOrder(givens);
            ASSERT_EQ(ReadingOrder(cells), expectedGrid) << "budget " << budget << ", board " << ReadingOrder(givens);
        }
    }
    EXPECT_GT(results[static_cast<int>(SolveResult::Success)], 150);
    EXPECT_GT(results[static_cast<int>(SolveResult::NoSolution)], 30);
}

TEST(SolverProperty, CountSolutionsAgreesWithBruteForce)
{
    std::mt19937 random(99);
    int counts[4] = {};
    for (int i = 0; i < 1500; ++i) {
        const CellArray cells = RandomBoard(kAllKinds[i % 5], random);
        // The limit caps the count, so 3 stands for three or more and the tallies need four slots.
        // Boards with clashing givens are not skipped: both counters must give 0 for them.
        const int expected = testing::CountCompletions(cells, 3);
        ASSERT_EQ(CountSolutions(cells, 3), expected) << "board " << ReadingOrder(cells);
        ASSERT_EQ(CountSolutions(cells, 1), expected > 0 ? 1 : 0) << "board " << ReadingOrder(cells);
        ++counts[expected];
    }
    for (const int count : counts)
        EXPECT_GT(count, 25);
}

// Each thread solves its own boards, with the same results as one thread.
TEST(SolverProperty, ThreadsSolveTheirOwnBoardsAlike)
{
    constexpr int kThreads = 4;
    constexpr int kBoards = 200;
    std::mt19937 random(4242);
    std::vector<Board> boards;
    for (int i = 0; i < kBoards; ++i) {
        Board board;
        board.Cells = RandomBoard(kAllKinds[i % 5], random);
        boards.push_back(board);
    }
    std::vector<Board> expected = boards;
    std::vector<SolveResult> expectedResults;
    // The single-threaded results are complete before any thread starts, so they serve as the
    // fixed reference.
    for (Board& board : expected)
        expectedResults.push_back(Solve(board));

    // Each thread gets its own copy of the boards and its own result list. The outer vectors have
    // their full size before the threads start, so no two threads write to the same object.
    std::vector<std::vector<Board>> solved(kThreads, boards);
    std::vector<std::vector<SolveResult>> results(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Threads walk the boards in different orders.
            for (int i = 0; i < kBoards; ++i) {
                // The stride is 2 * t + 1. Thread 1, for example, takes boards 0, 3, 6 and so on
                // up to 198, then wraps to 1, since 201 % 200 is 1.
                Board& board = solved[static_cast<std::size_t>(t)][static_cast<std::size_t>((i * (2 * t + 1)) % kBoards)];
                results[static_cast<std::size_t>(t)].push_back(Solve(board));
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kBoards; ++i) {
            // Repeats the index formula of the threads: results are stored in the order of
            // solving, boards by their place in the list, so both formulas must change together.
            const auto index = static_cast<std::size_t>((i * (2 * t + 1)) % kBoards);
            ASSERT_EQ(results[static_cast<std::size_t>(t)][static_cast<std::size_t>(i)], expectedResults[index]);
            ASSERT_EQ(solved[static_cast<std::size_t>(t)][index].Cells, expected[index].Cells);
        }
}

class ReferenceBoardTable : public ::testing::TestWithParam<testing::ReferenceBoard> {};

// Boards with several completions, without one, with few givens, and hard
// ones, with the literal search's result (see reference_boards.h).
TEST_P(ReferenceBoardTable, GivesTheLiteralSearchResult)
{
    const testing::ReferenceBoard& reference = GetParam();
    Board board = BoardFromReadingOrder(reference.puzzle);
    const SolveResult result = Solve(board);
    EXPECT_EQ(result, reference.result) << "puzzle " << reference.puzzle;
    EXPECT_EQ(ReadingOrder(board.Cells), reference.grid ? std::string(reference.grid) : ReadingOrder(BoardFromReadingOrder(reference.puzzle).Cells))
        << "puzzle " << reference.puzzle << " (" << reference.source << ")";
    EXPECT_EQ(board.Mode, result == SolveResult::Success ? BoardMode::Solved : BoardMode::Unsolved);
    // The direct call of FirstCompletion below is made only for givens that pass the check.
    if (reference.result == SolveResult::InvalidGivens)
        return;
    // Read from the text again, because Solve may have filled board.Cells by now.
    const CellArray givens = testing::CellsFromReadingOrder(reference.puzzle);
    CellArray walked = givens;
    // A budget of 0 leaves the work to the walk, so it is tested even on boards that Solve may
    // settle by the search in search order.
    EXPECT_EQ(FirstCompletion(givens, BuildDigitOrder(givens), walked, 0), reference.result == SolveResult::Success);
    EXPECT_EQ(ReadingOrder(walked), ReadingOrder(board.Cells)) << "by the walk alone";
}

INSTANTIATE_TEST_SUITE_P(Solver, ReferenceBoardTable, ::testing::ValuesIn(testing::kReferenceBoards),
                         [](const auto& testParam) { return std::string(testParam.param.name); });

}  // namespace
}  // namespace mirabon

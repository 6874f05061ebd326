// The boards that the hunter (mirabon-bench --hunt) found slow, with the
// answers of make_hunted_boards.cpp: every way the solver finds an answer
// must give the table's, and so must the literal search where it finishes.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/board_text.h"
#include "engine/first_completion.h"
#include "reference/literal_search.h"
#include "engine/solver.h"

namespace mirabon {
namespace {

using testing::CellsFromReadingOrder;
using testing::ReadingOrder;

struct HuntedBoard {
    std::string puzzle;
    int completions;    // up to 2
    std::string first;  // "-": none
};

std::vector<HuntedBoard> ReadHuntedBoards()
{
    std::vector<HuntedBoard> boards;
    std::ifstream in(MIRABON_HUNTED_BOARDS);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        HuntedBoard board;
        words >> board.puzzle >> board.completions >> board.first;
        boards.push_back(board);
    }
    return boards;
}

const std::vector<HuntedBoard>& HuntedBoards()
{
    static const std::vector<HuntedBoard> boards = ReadHuntedBoards();
    return boards;
}

TEST(HuntedBoards, TableIsReadWithEveryKindOfBoard)
{
    int kinds[3] = {};
    for (const HuntedBoard& board : HuntedBoards()) {
        ASSERT_EQ(board.puzzle.size(), 81u);
        ASSERT_TRUE(board.completions >= 0 && board.completions <= 2) << board.puzzle;
        ASSERT_EQ(board.first == "-", board.completions == 0) << board.puzzle;
        ++kinds[board.completions];
    }
    EXPECT_GT(kinds[0], 0) << "no board without a completion";
    EXPECT_GT(kinds[2], 0) << "no board with several";
}

TEST(HuntedBoards, SolveCountAndTheWalkGiveTheTableAnswers)
{
    for (const HuntedBoard& hunted : HuntedBoards()) {
        SCOPED_TRACE("board " + hunted.puzzle);
        const CellArray givens = CellsFromReadingOrder(hunted.puzzle);
        Board board;
        board.Cells = givens;
        const SolveResult result = Solve(board);
        EXPECT_EQ(result, hunted.completions > 0 ? SolveResult::Success : SolveResult::NoSolution);
        EXPECT_EQ(ReadingOrder(board.Cells), hunted.completions > 0 ? hunted.first : ReadingOrder(givens));
        EXPECT_EQ(board.Mode, result == SolveResult::Success ? BoardMode::Solved : BoardMode::Unsolved);

        EXPECT_EQ(CountSolutions(givens, 2), hunted.completions);
        EXPECT_EQ(CountSolutions(givens, 1), hunted.completions > 0 ? 1 : 0);

        // The walk on its own (Solve ends most of these in the search order).
        CellArray walked = givens;
        EXPECT_EQ(FirstCompletion(givens, BuildDigitOrder(givens), walked, 0), hunted.completions > 0);
        EXPECT_EQ(ReadingOrder(walked), hunted.completions > 0 ? hunted.first : ReadingOrder(givens));
    }
}

TEST(HuntedBoards, LiteralSearchAgreesWhereItFinishes)
{
    constexpr std::uint64_t kStepBudget = 2'000'000;
    int finished = 0;
    for (const HuntedBoard& hunted : HuntedBoards()) {
        Board reference = testing::BoardFromReadingOrder(hunted.puzzle);
        Board fast = reference;
        const literal::LiteralOutcome expected = literal::LiteralSolve(reference, kStepBudget);
        if (!expected.Finished)
            continue;
        ++finished;
        EXPECT_EQ(Solve(fast), expected.Result) << "board " << hunted.puzzle;
        EXPECT_EQ(ReadingOrder(fast.Cells), ReadingOrder(reference.Cells)) << "board " << hunted.puzzle;
        EXPECT_EQ(BuildDigitOrder(testing::BoardFromReadingOrder(hunted.puzzle).Cells), expected.DigitOrder) << "board " << hunted.puzzle;
    }
    EXPECT_GT(finished, 0);
}

}  // namespace
}  // namespace mirabon

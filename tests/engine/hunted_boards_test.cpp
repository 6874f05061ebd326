// The boards that the hunter (mirabon-bench --hunt) found slow, with the
// answers of make_hunted_boards.cpp: every way the solver finds an answer
// must give the table's, and so must the literal search where it finishes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/board_text.h"
#include "engine/band_solver.h"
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

// Counting to three or fewer runs two searches in turns once the first has
// taken some hundred nodes, and each meets completions the other met: a
// count must take each completion once (AllCheckingFromTheStart makes them meet
// early, and probes every node).
// Beyond three, one search counts alone, and so does a count by pairings
// only; all must agree, and a count cut short by its budget of nodes or
// dead ends must say so rather than give a smaller number. The boards:
// the hunted ones (the turns settle most of them) and two of the hardest
// published puzzles (unique, over 500 nodes), also with a given removed.
TEST(HuntedBoards, CountsAgreeWhicheverWayTheSearchGoes)
{
    std::vector<std::string> puzzles = {
        "98.7..6..7..6..8....5....4.8..9..3...3..7........3...21....7....7..691.....1....8",
        "..3.5.....567....27..2...4......18..3...2...66...7...453..4...7.......9.......4..",
    };
    for (std::size_t i = 0, published = puzzles.size(); i < published; ++i)
        for (std::size_t cell = 0; cell < 81; cell += 20) {
            std::string fewer = puzzles[i];
            const std::size_t given = fewer.find_first_not_of('.', cell);
            if (given == std::string::npos)
                continue;
            fewer[given] = '.';
            puzzles.push_back(fewer);
        }
    for (const HuntedBoard& hunted : HuntedBoards())
        puzzles.push_back(hunted.puzzle);

    int settledWithin = 0;  // counts of CountWithin that its budget sufficed for
    for (const std::string& puzzle : puzzles) {
        SCOPED_TRACE("board " + puzzle);
        const CellArray givens = CellsFromReadingOrder(puzzle);
        band::Grid start;
        if (!band::Load(givens, start))
            continue;
        band::Grid first;
        const int many = band::Count(start, 50, first);
        for (int limit = 1; limit <= 3; ++limit) {
            const int expected = std::min(limit, many);
            for (const band::SearchPlan plan :
                 {band::SearchPlan::PairingsFirst, band::SearchPlan::Turns,
                  band::SearchPlan::TurnsWithUnitsCheckedSoon, band::SearchPlan::AllCheckingFromTheStart}) {
                ASSERT_EQ(band::Count(start, limit, first, plan), expected) << "limit " << limit;
                if (expected == 0)
                    continue;
                CellArray completed{};
                band::ToCells(first, completed);
                ASSERT_TRUE(CheckGivens(completed));
                for (std::size_t c = 0; c < givens.size(); ++c)
                    ASSERT_TRUE(givens[c] == 0 || givens[c] == completed[c]) << "a given changed";
            }
            for (const band::Rules rules : {band::Rules::All, band::Rules::WithoutTriads})
                for (const auto& [nodes, deadEnds] : {std::pair{1L, 1000L}, {32L, 3L}, {2000L, 0L}, {2000L, 2000L}}) {
                    const std::optional<int> found = band::CountWithin(start, limit, nodes, deadEnds, rules);
                    ASSERT_TRUE(!found || *found == expected)
                        << "limit " << limit << ", " << nodes << " nodes, " << deadEnds << " dead ends";
                    settledWithin += found.has_value();
                }
        }
    }
    EXPECT_GT(settledWithin, 1000);
}

// Solve's walk starts the deeper checks of its later tests early once a
// test has reported them; a report that never comes would cost nothing
// but time, so it is checked here.
TEST(HuntedBoards, SearchReportsWhetherItMadeTheDeeperChecks)
{
    struct Case {
        const char* puzzle;
        band::SearchPlan plan;
        bool deepChecked;
    };
    // No completion; a search takes some hundreds of nodes to refute it.
    constexpr char kLongRefutation[] =
        "..7.........53..........16....39.....5...7...9...6...5.9..5...3.3............38.9";
    // No completion either, and every way of branching takes thousands of
    // nodes to refute it.
    constexpr char kLongerRefutation[] =
        "............476..9..........76.....3..4...29...9.....6..7.6.93...3...7...4.9.....";
    // No completion either: a grid that one of Solve's walks had to test,
    // long to refute by pairings, by cells and by probing from the start
    // alike.
    constexpr char kLongWalkRefutation[] =
        "475.3.2..2..45.37..3..725.4523.4.7..7..2.3.45.4.7.5.233.4.2...7..23.74....75.4.32";
    // One completion, which propagation alone finds.
    constexpr char kSettledByPropagation[] =
        "000000010400000000020000000000050407008000300001090000300400200050100000000806000";
    const Case cases[] = {
        {kLongerRefutation, band::SearchPlan::PairingsFirst, true},
        {kLongWalkRefutation, band::SearchPlan::Turns, true},
        {kLongRefutation, band::SearchPlan::AllCheckingFromTheStart, true},
        {kSettledByPropagation, band::SearchPlan::Turns, false},
    };
    for (const Case& c : cases) {
        band::Grid start;
        ASSERT_TRUE(band::Load(CellsFromReadingOrder(c.puzzle), start)) << c.puzzle;
        band::Grid first;
        bool deepChecked = !c.deepChecked;
        band::Count(start, 2, first, c.plan, &deepChecked);
        EXPECT_EQ(deepChecked, c.deepChecked) << c.puzzle << " plan " << static_cast<int>(c.plan);
    }
}

// Counting runs searches of different kinds in turns of equal effort, so
// that no board costs much more than the best of them alone. Each of these
// boards (no completion) sends one of them astray for tens of thousands of
// propagations or more; a turn that never ends, or that is counted wrong,
// lets that one run.
TEST(HuntedBoards, CountingCostsAFewTimesTheBestSearchAtMost)
{
    struct Case {
        const char* puzzle;
        const char* astray;  // the search that wanders, alone
    };
    const Case cases[] = {
        {"2...6...71...4...56.......2...................23..5..8.................94...1...3",
         "the pairings, probing from their first node or their 400th"},
        {"............476..9..........76.....3..4...29...9.....6..7.6.93...3...7...4.9.....",
         "the pairings without probing (tens of thousands)"},
        {".......1....79....9.7.......8..2..65.........5.....3..7.91........97............1",
         "the pairings without probing"},
    };
    // The bound of docs/solver.md for searches that need a few hundred.
    constexpr std::uint64_t kMostEffort = 4000;
    for (const Case& c : cases) {
        const std::uint64_t before = band::EffortOnThisThread();
        EXPECT_EQ(CountSolutions(CellsFromReadingOrder(c.puzzle), 2), 0) << c.puzzle;
        EXPECT_LE(band::EffortOnThisThread() - before, kMostEffort) << c.puzzle << " astray: " << c.astray;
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

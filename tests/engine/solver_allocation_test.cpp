// Solve and CountSolutions allocate nothing: this program counts every
// operator new of the process and looks at the count around each call.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "common/random_boards.h"
#include "engine/solver.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

// Replaces the global operator new for the whole program. The default operator new[] calls it too,
// so arrays are counted as well. malloc(0) may return null without being out of memory, so a size
// of zero asks for one byte.
void* operator new(std::size_t size)
{
    ++allocations;
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

// Sized deallocation picks this form, so it is replaced together with the plain one: memory that
// came from malloc has to go back through free.
void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

namespace mirabon {
namespace {

TEST(SolverAllocation, SolveAndCountAllocateNothing)
{
    std::mt19937 random(314);
    std::vector<CellArray> boards;
    for (int givens : {0, 3, 10, 17, 22, 26, 30, 40, 81})
        for (int i = 0; i < 20; ++i)
            boards.push_back(testing::KeepRandomGivens(testing::RandomValidGrid(random), givens, random));
    for (int i = 0; i < 40; ++i)
        boards.push_back(testing::KeepGivensChangingOne(testing::RandomValidGrid(random), 20 + i % 20, random));
    int results[3] = {};
    for (const CellArray& cells : boards) {
        Board board;
        board.Cells = cells;
        const long before = allocations.load();
        const SolveResult result = Solve(board);
        const int count = CountSolutions(cells, 2);
        // The second reading is taken before the assertions, and the board is copied before the
        // first, so neither can add to the difference.
        const long after = allocations.load();
        ASSERT_EQ(after, before);
        ++results[static_cast<int>(result)];
        EXPECT_EQ(result == SolveResult::Success, count > 0);
    }
    EXPECT_GT(results[static_cast<int>(SolveResult::Success)], 100);
    EXPECT_GT(results[static_cast<int>(SolveResult::NoSolution)], 10);
}

}  // namespace
}  // namespace mirabon

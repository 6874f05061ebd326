/*
 * Checks the operations on a board's state: clearing, saving and restoring the copy, cell indexing
 * and the selection test. Three tests start from BoardWithSomeState, which moves the four fields
 * checked here off their defaults, so that a field wrongly changed or left alone shows.
 */
#include <gtest/gtest.h>

#include "engine/board.h"

namespace mirabon {
namespace {

Board BoardWithSomeState()
{
    Board board;
    board.Cells[CellIndex(3, 4)] = 7;
    board.Mode = BoardMode::Solved;
    board.PreSolveCopy[CellIndex(1, 1)] = 2;
    board.SelectedCell = {5, 6};
    return board;
}

TEST(Board, StartsEmptyInEditingWithNothingSelected)
{
    const Board board;
    EXPECT_EQ(board.Cells, CellArray{});
    EXPECT_EQ(board.PreSolveCopy, CellArray{});
    EXPECT_EQ(board.Mode, BoardMode::Editing);
    EXPECT_EQ(board.SelectedCell, (CellPosition{-1, -1}));
}

TEST(Board, ClearEmptiesCellsAndSetsEditingButKeepsCopyAndSelection)
{
    Board board = BoardWithSomeState();
    ClearBoard(board);
    EXPECT_EQ(board.Cells, CellArray{});
    EXPECT_EQ(board.Mode, BoardMode::Editing);
    EXPECT_EQ(board.PreSolveCopy[CellIndex(1, 1)], 2);
    EXPECT_EQ(board.SelectedCell, (CellPosition{5, 6}));
}

TEST(Board, RestoreBeforeAnySaveGivesEmptyUnsolvedBoard)
{
    Board board = BoardWithSomeState();
    // Stands for a board never saved; the 7 in Cells must still give way to the empty copy.
    board.PreSolveCopy = {};
    RestorePreSolveCopy(board);
    EXPECT_EQ(board.Cells, CellArray{});
    EXPECT_EQ(board.Mode, BoardMode::Unsolved);
    EXPECT_EQ(board.SelectedCell, (CellPosition{5, 6}));
}

TEST(Board, CopySurvivesClearAndRestoresTwice)
{
    Board board = BoardWithSomeState();
    SavePreSolveCopy(board);
    const CellArray saved = board.Cells;
    ClearBoard(board);
    RestorePreSolveCopy(board);
    EXPECT_EQ(board.Cells, saved);
    EXPECT_EQ(board.Mode, BoardMode::Unsolved);
    // Overwrites every cell, so the second restore passes only if the first left the copy intact.
    board.Cells.fill(9);
    RestorePreSolveCopy(board);
    EXPECT_EQ(board.Cells, saved);
}

TEST(Board, CellIndexIsColumnMajor)
{
    // The index is column * 9 + row: column 1, row 0 gives 9, and column 8, row 8 gives 80.
    EXPECT_EQ(CellIndex(0, 0), 0);
    EXPECT_EQ(CellIndex(0, 8), 8);
    EXPECT_EQ(CellIndex(1, 0), 9);
    EXPECT_EQ(CellIndex(8, 8), 80);
}

TEST(Board, SelectionCountsOnlyInsideTheBoard)
{
    EXPECT_TRUE((CellPosition{0, 0}.IsOnBoard()));
    EXPECT_TRUE((CellPosition{8, 8}.IsOnBoard()));
    EXPECT_FALSE((CellPosition{-1, -1}.IsOnBoard()));
    // One negative coordinate is enough to be off the board.
    EXPECT_FALSE((CellPosition{3, -1}.IsOnBoard()));
    EXPECT_FALSE((CellPosition{-1, 3}.IsOnBoard()));
}

}  // namespace
}  // namespace mirabon

// Reading a puzzle file: the text format for files with a TAB, the
// recogniser for the rest, and what a file without one puzzle gives.

#include <gtest/gtest.h>

#include <string>

#include "common/board_text.h"
#include "common/temp_dir.h"
#include "puzzlefile/puzzle_reading.h"
#include "puzzlefile/puzzle_recogniser.h"
#include "puzzlefile/puzzle_text_file.h"

namespace mirabon {
namespace {

using testing::CellsFromReadingOrder;
using testing::ReadingOrder;
using testing::TempDir;
using testing::WriteBytes;

const std::string kPuzzle =
    "530070000600195000098000060800060003400803001700020006060000280000419005000080079";
const std::string kSolution =
    "534678912672195348198342567859761423426853791713924856961537284287419635345286179";
const std::string kDots =
    "53..7....6..195....98....6.8...6...34..8.3..17...2...6.6....28....419..5....8..79";
const std::string kOtherDots =
    "53..7....6..195....98....6.8...6...3.........7...2...6.6....28....419..5....8..79";

std::string GridOf(const std::string& cells)
{
    std::string grid;
    for (std::size_t row = 0; row < 9; ++row)
        grid += cells.substr(row * 9, 9) + "\n";
    return grid;
}

class ReadPuzzleFileTest : public ::testing::Test {
protected:
    PuzzleFileResult Read(const std::string& bytes, FileWithoutPuzzle withoutPuzzle, Board& board)
    {
        const std::string path = dir_.File("puzzle.txt");
        WriteBytes(path, bytes);
        board = Prepared();
        return ReadPuzzleFile(path, board, withoutPuzzle);
    }

    // A board that was read: the mode is Editing, the selection and the
    // pre-solve copy are kept.
    static void ExpectRead(const Board& board)
    {
        EXPECT_EQ(board.Mode, BoardMode::Editing);
        EXPECT_EQ(board.SelectedCell, (CellPosition{3, 4}));
        EXPECT_EQ(board.PreSolveCopy, Prepared().PreSolveCopy);
    }

    static void ExpectUntouched(const Board& board)
    {
        EXPECT_EQ(board.Cells, Prepared().Cells);
        EXPECT_EQ(board.Mode, BoardMode::Solved);
    }

    static Board Prepared()
    {
        Board board;
        board.Cells.fill(9);
        board.Mode = BoardMode::Solved;
        board.SelectedCell = {3, 4};
        board.PreSolveCopy.fill(2);
        return board;
    }

    static std::string TextFormatCells(const std::string& bytes)
    {
        CellArray cells{};
        TextToCells(bytes, cells);
        return ReadingOrder(cells);
    }

    TempDir dir_;
};

constexpr FileWithoutPuzzle kBothWays[] = {FileWithoutPuzzle::ReadAsTextFormat, FileWithoutPuzzle::Refuse};

// A puzzle in another form reads the same whichever way the file came.
TEST_F(ReadPuzzleFileTest, OnePuzzleInAnotherFormIsRecognised)
{
    for (const FileWithoutPuzzle way : kBothWays) {
        for (const std::string& bytes : {"Sunday puzzle\r\n" + kDots + "\r\n", GridOf(kDots),
                                         // The puzzle and its solution: the puzzle.
                                         GridOf(kDots) + "\n" + GridOf(kSolution),
                                         // The 81 cells followed by most of a megabyte of other lines.
                                         kDots + "\n" + std::string(kRecogniserTextLimit, '\n')}) {
            Board board;
            EXPECT_EQ(Read(bytes, way, board).Status, PuzzleFileRead::Recognised) << bytes.substr(0, 200);
            EXPECT_EQ(ReadingOrder(board.Cells), kPuzzle);
            ExpectRead(board);
        }
    }
}

// Any TAB, even with a recognisable puzzle beside it, means the text format.
TEST_F(ReadPuzzleFileTest, FileWithATabKeepsTheTextFormatRules)
{
    for (const FileWithoutPuzzle way : kBothWays) {
        for (const std::string& bytes :
             {"Title\t\n" + kDots + "\n", GridOf(kDots) + "\t", CellsToText(CellsFromReadingOrder(kPuzzle)),
              // A line that goes on past what the recogniser looks at is read whole.
              "\t" + std::string(kRecogniserTextLimit, ' ') + "7\t8\n"}) {
            Board board;
            EXPECT_EQ(Read(bytes, way, board).Status, PuzzleFileRead::TextFormat);
            EXPECT_EQ(ReadingOrder(board.Cells), TextFormatCells(bytes));
            ExpectRead(board);
        }
    }
}

// Two different puzzles are never merged or guessed at: the board stays.
TEST_F(ReadPuzzleFileTest, SeveralPuzzlesLeaveTheBoard)
{
    std::string collection;
    for (int i = 0; i < 95; ++i)
        collection += (i % 2 == 0 ? kDots : kOtherDots) + "\n";
    collection.replace(0, 1, "6");  // the first no longer equals the third
    for (const FileWithoutPuzzle way : kBothWays) {
        Board board;
        const PuzzleFileResult two = Read(kDots + "\n" + kOtherDots + "\n", way, board);
        EXPECT_EQ(two.Status, PuzzleFileRead::SeveralPuzzles);
        EXPECT_EQ(two.PuzzleCount, 2u);
        ExpectUntouched(board);

        const PuzzleFileResult many = Read(collection, way, board);
        EXPECT_EQ(many.Status, PuzzleFileRead::SeveralPuzzles);
        EXPECT_EQ(many.PuzzleCount, 3u);
        ExpectUntouched(board);
    }
}

// Without a TAB and without a puzzle the read dialog keeps the text format's
// reading; a drop or a file argument is refused, the board untouched.
TEST_F(ReadPuzzleFileTest, FileWithoutAPuzzle)
{
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20);
    for (const std::string& bytes : {std::string("5\n3\n\n7x\n"), std::string(), std::string("Dear reader,\n"), png,
                                     std::string("1\t2\0\t3\n", 7)}) {
        Board board;
        const bool hasNul = bytes.find('\0') != std::string::npos;
        if (bytes.find('\t') == std::string::npos || hasNul) {
            EXPECT_EQ(Read(bytes, FileWithoutPuzzle::Refuse, board).Status, PuzzleFileRead::NoPuzzle);
            ExpectUntouched(board);
        }
        EXPECT_EQ(Read(bytes, FileWithoutPuzzle::ReadAsTextFormat, board).Status, PuzzleFileRead::TextFormat);
        EXPECT_EQ(ReadingOrder(board.Cells), TextFormatCells(bytes));
        ExpectRead(board);
    }
}

TEST_F(ReadPuzzleFileTest, UnopenablePathLeavesTheBoardUntouched)
{
    for (const FileWithoutPuzzle way : kBothWays) {
        for (const std::string& path : {dir_.File("missing.txt"), dir_.Path().string(), std::string("/dev/zero")}) {
            Board board = Prepared();
            EXPECT_EQ(ReadPuzzleFile(path, board, way).Status, PuzzleFileRead::NotOpened) << path;
            ExpectUntouched(board);
        }
    }
}

}  // namespace
}  // namespace mirabon

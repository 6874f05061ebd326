// The line form read from a whole buffer (lines that come whole take a
// quicker path) and byte by byte (every line is put together from pieces)
// gives the same puzzles.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "cli/puzzle_input.h"

namespace {

using mirabon::cli::InputForm;
using mirabon::cli::Puzzle;
using mirabon::cli::PuzzleInput;

// Row 0 is "53..7....", so character 9, the first of row 1, is 6.
constexpr std::string_view kCells =
    "53..7....6..195....98....6.8...6...34..8.3..17...2...6.6....28....419..5....8..79";

// Feeds the bytes in slices of the given size, then finishes the input. A piece of 0 would never
// advance the loop. The last slice may be shorter, since substr stops at the end of the view.
std::vector<Puzzle> Read(std::string_view bytes, std::size_t piece)
{
    PuzzleInput input("in", InputForm::Line);
    std::vector<Puzzle> puzzles;
    for (std::size_t at = 0; at < bytes.size(); at += piece)
        input.Feed(bytes.substr(at, piece), puzzles);
    input.Finish(puzzles);
    return puzzles;
}

TEST(CliPuzzleInput, WholeLinesReadAsLinesPutTogether)
{
    const std::string cells(kCells);
    const std::string zeros = [&] {
        std::string line = cells;
        for (char& ch : line)
            ch = ch == '.' ? '0' : ch;
        return line;
    }();
    // The order matters: the checks below go by index, with 0 to 5 well formed and 6 to 15
    // malformed. A new line must go into the matching group and its index into that list.
    const std::vector<std::string> lines = {
        cells,
        zeros,
        cells + "\r",
        cells + " comment",
        cells + "\tcomment",
        cells + "\r comment",
        cells + "\r\r",
        cells + "x",
        cells + "5",
        cells.substr(0, 80),
        cells.substr(0, 80) + " 5",
        "",
        "\r",
        cells.substr(0, 40) + "x" + cells.substr(41),
        cells.substr(0, 40) + "\t" + cells.substr(41),
        std::string(300, '.') + "\r",
    };
    std::string input;
    for (const std::string& line : lines)
        input += line + "\n";
    // No byte fed ends this line, so its puzzle depends on the Finish call in Read.
    input += cells;  // the last line without its LF

    const std::vector<Puzzle> whole = Read(input, input.size());
    const std::vector<Puzzle> bytewise = Read(input, 1);
    // Each of the 16 lines gives a puzzle, even the empty ones, and the unterminated line makes
    // 17. The size checks are fatal because the loop indexes both vectors.
    ASSERT_EQ(whole.size(), lines.size() + 1);
    ASSERT_EQ(bytewise.size(), whole.size());
    for (std::size_t i = 0; i < whole.size(); ++i) {
        SCOPED_TRACE(i < lines.size() ? lines[i] : "last line");
        EXPECT_EQ(whole[i].Malformed, bytewise[i].Malformed);
        EXPECT_EQ(whole[i].Problem, bytewise[i].Problem);
        EXPECT_EQ(whole[i].Cells, bytewise[i].Cells);
    }
    for (const std::size_t good : {0u, 1u, 2u, 3u, 4u, 5u})
        EXPECT_FALSE(whole[good].Malformed) << lines[good];
    for (const std::size_t bad : {6u, 7u, 8u, 9u, 10u, 11u, 12u, 13u, 14u, 15u})
        EXPECT_TRUE(whole[bad].Malformed) << lines[bad];
    EXPECT_EQ(whole[0].Cells, whole[1].Cells);
    EXPECT_EQ(whole[0].Cells, whole.back().Cells);
    EXPECT_EQ(whole[0].Cells[0], 5);
    // Index 1 is column 0, row 1, hence 6; row by row it would be the 3 beside the 5.
    EXPECT_EQ(whole[0].Cells[1], 6) << "cells are column-major";
}

}  // namespace

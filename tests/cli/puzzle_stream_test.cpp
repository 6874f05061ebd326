// The line form read from a whole buffer (lines that come whole take a
// quicker path) and byte by byte (every line is put together from pieces)
// gives the same puzzles; a byte-order mark is skipped at the start of an
// input in either form, and only there.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/puzzle_stream.h"

namespace {

using mirabon::cli::InputForm;
using mirabon::cli::Puzzle;
using mirabon::cli::PuzzleInput;

constexpr std::string_view kCells =
    "53..7....6..195....98....6.8...6...34..8.3..17...2...6.6....28....419..5....8..79";

std::vector<Puzzle> Read(std::string_view bytes, std::size_t piece,
                         std::optional<InputForm> form = InputForm::Line)
{
    PuzzleInput input("in", form);
    std::vector<Puzzle> puzzles;
    for (std::size_t at = 0; at < bytes.size() && !input.Done(); at += piece)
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
    input += cells;  // the last line without its LF

    const std::vector<Puzzle> whole = Read(input, input.size());
    const std::vector<Puzzle> bytewise = Read(input, 1);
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
    EXPECT_EQ(whole[0].Cells[1], 6) << "cells are column-major";
}

constexpr std::string_view kMark = "\xEF\xBB\xBF";
// kCells in the text format, with CR LF line ends.
const std::string kCellsAsText = [] {
    std::string text;
    for (std::size_t i = 0; i < kCells.size(); ++i) {
        text += kCells[i] == '.' ? '0' : kCells[i];
        text += i % 9 == 8 ? "\r\n" : "\t";
    }
    return text;
}();

struct MarkCase {
    const char* name;
    std::string bytes;
    std::optional<InputForm> form;  // nullopt: found from the content
    std::vector<std::string> puzzles;  // the cells in reading order, or the problem when malformed
};

// The cells of a puzzle in reading order, "." for empty, or its problem.
std::string Shown(const Puzzle& puzzle)
{
    if (puzzle.Malformed)
        return puzzle.Problem;
    std::string cells;
    for (int row = 0; row < 9; ++row)
        for (int column = 0; column < 9; ++column) {
            const int value = puzzle.Cells[static_cast<std::size_t>(mirabon::CellIndex(column, row))];
            cells += value == 0 ? '.' : static_cast<char>('0' + value);
        }
    return cells;
}

TEST(CliPuzzleInput, ByteOrderMarkIsSkippedAtTheStartOnly)
{
    const std::string cells(kCells);
    const std::string mark(kMark);
    // The text form's first row without its first given.
    const std::string firstGivenLost = "." + cells.substr(1);
    const std::vector<MarkCase> cases = {
        {"LineFormFound", mark + cells + "\n" + cells + "\n", std::nullopt, {cells, cells}},
        {"LineFormGiven", mark + cells + "\n", InputForm::Line, {cells}},
        {"TextFormFound", mark + kCellsAsText, std::nullopt, {cells}},
        {"TextFormGiven", mark + kCellsAsText, InputForm::Text, {cells}},
        {"AfterEmptyLinesTheMarkIsText", "\n" + mark + cells + "\n", std::nullopt,
         {"in:1: the line has 0 characters instead of 81", "in:2: the line has 84 characters instead of 81"}},
        {"OnALaterLineTheMarkIsText", cells + "\n" + mark + cells + "\n", std::nullopt,
         {cells, "in:2: the line has 84 characters instead of 81"}},
        {"SecondMarkIsText", mark + mark + cells, InputForm::Line, {"in:1: the line has 84 characters instead of 81"}},
        // As the window reads such a file: the first field is text.
        {"SecondMarkInTheTextFormIsText", mark + mark + kCellsAsText, std::nullopt, {firstGivenLost}},
        {"BeginningOfAMarkIsText", mark.substr(0, 2) + cells, std::nullopt,
         {"in:1: the line has 83 characters instead of 81"}},
        {"BeginningOfAMarkAtTheEnd", mark.substr(0, 2), InputForm::Line,
         {"in:1: the line has 2 characters instead of 81"}},
        {"MarkAloneIsAnEmptyInput", mark, std::nullopt, {}},
    };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::size_t piece : {c.bytes.size() + 1, std::size_t{1}, std::size_t{2}}) {
            SCOPED_TRACE("pieces of " + std::to_string(piece));
            std::vector<std::string> shown;
            for (const Puzzle& puzzle : Read(c.bytes, piece, c.form))
                shown.push_back(Shown(puzzle));
            EXPECT_EQ(shown, c.puzzles);
        }
    }
}

}  // namespace

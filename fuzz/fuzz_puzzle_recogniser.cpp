// The puzzle recogniser on arbitrary bytes: it must not crash, must give a
// consistent result, must not be swayed by a title line before the text or
// a source line after it, and every puzzle it finds must read back the same
// from each form the program writes or shows: the 81-character line, the
// TAB text format and a ruled grid. A puzzle it finds must be made of the
// text's own digits in their order (nothing shifted in from a label or
// invented), and its solution pasted after the text must not change it.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/solver.h"
#include "puzzlefile/puzzle_line.h"
#include "puzzlefile/puzzle_recogniser.h"
#include "puzzlefile/puzzle_text_file.h"

namespace {

using mirabon::CellArray;
using mirabon::Recognition;

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "puzzle recogniser fuzz: %s\n", what);
    std::abort();
}

std::string RuledGrid(const CellArray& cells)
{
    const std::string rule = "+-------+-------+-------+\n";
    std::string grid = rule;
    for (int row = 0; row < 9; ++row) {
        for (int column = 0; column < 9; ++column) {
            if (column % 3 == 0)
                grid += "| ";
            const std::int32_t value = cells[static_cast<std::size_t>(mirabon::CellIndex(column, row))];
            grid += value == 0 ? '.' : static_cast<char>('0' + value);
            grid += ' ';
        }
        grid += "|\n";
        if (row % 3 == 2)
            grid += rule;
    }
    return grid;
}

void ExpectSame(const mirabon::RecognisedPuzzle& a, const mirabon::RecognisedPuzzle& b, const char* what)
{
    if (a.Status != b.Status || a.Cells != b.Cells || a.Shape != b.Shape || a.PuzzleCount != b.PuzzleCount)
        Fail(what);
}

// The digits 1..9 of the text in order, full-width ones (U+FF11..U+FF19)
// included.
std::string DigitsOf(std::string_view text)
{
    std::string digits;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char byte = text[i];
        if (byte >= '1' && byte <= '9') {
            digits.push_back(byte);
        } else if (byte == '\xEF' && i + 2 < text.size() && text[i + 1] == '\xBC' && text[i + 2] >= '\x91' &&
                   text[i + 2] <= '\x99') {
            digits.push_back(static_cast<char>('1' + (text[i + 2] - '\x91')));
            i += 2;
        }
    }
    return digits;
}

// The givens in reading order appear among the text's digits in that order.
bool GivensAreInTheText(const CellArray& cells, std::string_view text)
{
    const std::string digits = DigitsOf(text);
    std::size_t next = 0;
    for (int row = 0; row < 9; ++row) {
        for (int column = 0; column < 9; ++column) {
            const std::int32_t value = cells[static_cast<std::size_t>(mirabon::CellIndex(column, row))];
            if (value == 0)
                continue;
            next = digits.find(static_cast<char>('0' + value), next);
            if (next == std::string::npos)
                return false;
            ++next;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const mirabon::RecognisedPuzzle result = mirabon::RecognisePuzzle(text);

    bool anyGiven = false;
    for (const std::int32_t value : result.Cells) {
        if (value < 0 || value > 9)
            Fail("a cell outside 0..9");
        anyGiven = anyGiven || value != 0;
    }
    if (result.Status != Recognition::Found) {
        if (anyGiven || result.Shape != mirabon::PuzzleShape::None)
            Fail("cells or a shape without a puzzle");
    } else if (!anyGiven || result.Shape == mirabon::PuzzleShape::None) {
        Fail("a puzzle without a given or a shape");
    }
    if (result.Status == Recognition::Ambiguous ? result.PuzzleCount == 1 : result.PuzzleCount != 0)
        Fail("a count of puzzles that is neither 0 nor several, or one without ambiguity");
    if (result.Status == Recognition::Found && !GivensAreInTheText(result.Cells, text))
        Fail("givens that are not the text's digits in their order");

    if (size + 64 <= mirabon::kRecogniserTextLimit) {
        ExpectSame(mirabon::RecognisePuzzle("Daily puzzle No. 7\n" + std::string(text)), result,
                   "a title line changed the result");
        ExpectSame(mirabon::RecognisePuzzle(std::string(text) + "\nSource: a newspaper\n"), result,
                   "a source line changed the result");
    }

    if (result.Status == Recognition::Found && size + 200 <= mirabon::kRecogniserTextLimit) {
        mirabon::Board board;
        board.Cells = result.Cells;
        if (mirabon::Solve(board) == mirabon::SolveResult::Success) {
            const std::string withSolution = std::string(text) + "\nSolution:\n" + mirabon::CellsToLine(board.Cells);
            ExpectSame(mirabon::RecognisePuzzle(withSolution), result, "the puzzle's solution after it changed it");
        }
    }

    if (result.Status == Recognition::Found) {
        for (const std::string& form : {mirabon::CellsToLine(result.Cells), mirabon::CellsToText(result.Cells),
                                        RuledGrid(result.Cells)}) {
            const mirabon::RecognisedPuzzle again = mirabon::RecognisePuzzle(form);
            if (again.Status != Recognition::Found || again.Cells != result.Cells)
                Fail("a written form does not read back as the same puzzle");
        }
    }
    return 0;
}

// The puzzle recogniser on arbitrary bytes: it must not crash, must give a
// consistent result, must not be swayed by a title line before the text or
// a source line after it, and every puzzle it finds must read back the same
// from each form the program writes or shows: the 81-character line, the
// TAB text format and a ruled grid.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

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
    if (a.Status != b.Status || a.Cells != b.Cells || a.Shape != b.Shape)
        Fail(what);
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

    if (size + 64 <= mirabon::kRecogniserTextLimit) {
        ExpectSame(mirabon::RecognisePuzzle("Daily puzzle No. 7\n" + std::string(text)), result,
                   "a title line changed the result");
        ExpectSame(mirabon::RecognisePuzzle(std::string(text) + "\nSource: a newspaper\n"), result,
                   "a source line changed the result");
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

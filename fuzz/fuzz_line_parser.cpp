// mirabon-solve's input side on arbitrary bytes read as the line form: one
// puzzle per line, always, and each puzzle exactly what a plain reading of
// its line gives (81 characters of 1-9, 0 or ".", an optional final CR).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cli/puzzle_input.h"
#include "puzzlefile/puzzle_line.h"

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "line parser fuzz: %s\n", what);
    std::abort();
}

// The plain reading of one line: the cells, or nothing when malformed.
bool PlainLine(std::string_view line, mirabon::CellArray& cells)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    if (line.size() != 81)
        return false;
    cells = {};
    for (int i = 0; i < 81; ++i) {
        const char ch = line[static_cast<std::size_t>(i)];
        if (ch >= '1' && ch <= '9')
            cells[static_cast<std::size_t>(mirabon::CellIndex(i % 9, i / 9))] = ch - '0';
        else if (ch != '0' && ch != '.')
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    mirabon::cli::DetectForm(content);

    mirabon::cli::PuzzleReader reader(content, mirabon::cli::InputForm::Line, "fuzz");
    std::string_view rest = content;
    std::size_t count = 0;
    mirabon::cli::Puzzle puzzle;
    while (reader.Next(puzzle)) {
        if (rest.empty())
            Fail("a puzzle after the last line");
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        ++count;

        mirabon::CellArray expected{};
        const bool wellFormed = PlainLine(line, expected);
        if (wellFormed == puzzle.Malformed)
            Fail("malformed disagrees with the plain reading");
        if (wellFormed) {
            if (puzzle.Cells != expected)
                Fail("cells differ from the plain reading");
            mirabon::CellArray again{};
            if (!mirabon::LineToCells(mirabon::CellsToLine(puzzle.Cells), again).Ok || again != puzzle.Cells)
                Fail("the written line does not read back");
        } else if (puzzle.Problem.rfind("fuzz:" + std::to_string(count) + ":", 0) != 0) {
            Fail("a malformed line's message does not name its line");
        }
    }
    if (!rest.empty())
        Fail("lines left over");
    if (count != mirabon::cli::CountPuzzles(content, mirabon::cli::InputForm::Line))
        Fail("CountPuzzles disagrees with the reader");
    return 0;
}

// mirabon-solve's input side on arbitrary bytes handed over in pieces of
// any size. Read as the line form: one puzzle per line, always, and each
// puzzle exactly what a plain reading of its line gives (up to the first
// space or TAB, 81 characters of 1-9, 0 or ".", an optional final CR), the
// first line without a byte-order mark at the start of the input.
// With the form found from the content: the same puzzles whatever the
// pieces.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <optional>
#include <string_view>
#include <vector>

#include "cli/puzzle_stream.h"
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

using mirabon::cli::InputForm;
using mirabon::cli::Puzzle;
using mirabon::cli::PuzzleInput;

// The puzzles of the content fed in pieces of `piece` bytes.
std::vector<Puzzle> ReadInPieces(std::string_view content, std::optional<InputForm> form, std::size_t piece)
{
    PuzzleInput input("fuzz", form);
    std::vector<Puzzle> puzzles;
    for (std::size_t at = 0; at < content.size() && !input.Done(); at += piece)
        input.Feed(content.substr(at, piece), puzzles);
    input.Finish(puzzles);
    return puzzles;
}

bool Same(const std::vector<Puzzle>& a, const std::vector<Puzzle>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].Cells != b[i].Cells || a[i].Malformed != b[i].Malformed || a[i].Problem != b[i].Problem)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    const std::size_t piece = size == 0 ? 1 : 1 + data[0] % 131;

    if (!Same(ReadInPieces(content, std::nullopt, piece), ReadInPieces(content, std::nullopt, size + 1)))
        Fail("the found form's puzzles depend on the pieces");

    std::string_view rest = content;
    if (rest.starts_with("\xEF\xBB\xBF"))
        rest.remove_prefix(3);
    std::size_t count = 0;
    for (const Puzzle& puzzle : ReadInPieces(content, InputForm::Line, piece)) {
        if (rest.empty())
            Fail("a puzzle after the last line");
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        ++count;

        mirabon::CellArray expected{};
        const bool wellFormed = PlainLine(line.substr(0, line.find_first_of(" \t")), expected);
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
    return 0;
}

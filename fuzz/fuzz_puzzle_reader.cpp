// The puzzle reader on arbitrary bytes, through a real file, from memory
// and in pieces, held to a second, deliberately plain implementation of the
// reading rules (a byte-order mark skipped at the very start only). The board's other fields must come through untouched.

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "puzzlefile/puzzle_text_file.h"

namespace {

using mirabon::CellArray;

// Reads a field as a leading number: blanks, at most one sign, then digits up to the first other
// character, so " +7x" gives 7, "-3" gives -3 and a field without digits gives 0. TAB, CR and LF
// need no skipping here, since PlainRead has already removed them or split on them.
std::int64_t PlainLenientValue(const std::string& field)
{
    std::size_t i = 0;
    while (i < field.size() && (field[i] == ' ' || field[i] == '\v' || field[i] == '\f'))
        ++i;
    int sign = 1;
    if (i < field.size() && (field[i] == '+' || field[i] == '-'))
        sign = field[i++] == '-' ? -1 : 1;
    std::int64_t value = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
        value = value * 10 + (field[i] - '0');
        // Checked after each digit, so the 64-bit value cannot overflow however long the run of
        // digits is; 2147483648 already gives 0.
        if (value > 0x7fffffff)
            return 0;
    }
    return sign * value;
}

// Returns at least one part, and a separator at the end adds an empty one: "5\t" gives "5" and "".
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts(1);
    for (const char ch : text) {
        if (ch == separator)
            parts.emplace_back();
        else
            parts.back().push_back(ch);
    }
    return parts;
}

CellArray PlainRead(const std::uint8_t* data, std::size_t size)
{
    const bool mark = size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF;
    std::string text;
    // The byte 0x1A ends the text, and a CR vanishes wherever it stands, so "1\r2" reads as 12.
    for (std::size_t i = mark ? 3 : 0; i < size && data[i] != 0x1A; ++i)
        if (data[i] != '\r')
            text.push_back(static_cast<char>(data[i]));
    std::vector<std::string> lines = Split(text, '\n');
    if (lines.back().empty())
        lines.pop_back();

    CellArray cells{};
    for (std::size_t row = 0; row < lines.size() && row < 9; ++row) {
        const std::string line = lines[row].substr(0, lines[row].find('\0'));
        const std::vector<std::string> fields = Split(line, '\t');
        for (std::size_t column = 0; column < fields.size() && column < 9; ++column) {
            const std::int64_t value = PlainLenientValue(fields[column]);
            // Cells are stored column by column: column 2, row 4 is index 22. Other values, such
            // as 12 or -3, leave the cell at 0.
            if (value >= 1 && value <= 9)
                cells[column * 9 + row] = static_cast<std::int32_t>(value);
        }
    }
    return cells;
}

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "puzzle reader fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const CellArray expected = PlainRead(data, size);

    CellArray fromMemory;
    // Filled with 7 so that a cell left unwritten shows up wherever the expected board holds
    // something else.
    fromMemory.fill(7);
    mirabon::TextToCells({reinterpret_cast<const char*>(data), size}, fromMemory);
    if (fromMemory != expected)
        Fail("memory read differs from the plain rules");

    CellArray inPieces;
    {
        mirabon::PuzzleTextReader reader(inPieces);
        // The last input byte picks a piece length from 1 to 61; empty input has no such byte.
        const std::size_t piece = size == 0 ? 1 : 1 + data[size - 1] % 61;
        for (std::size_t at = 0; at < size && !reader.Done(); at += piece)
            reader.Feed({reinterpret_cast<const char*>(data) + at, std::min(piece, size - at)});
        reader.Finish();
    }
    if (inPieces != expected)
        Fail("a read in pieces differs from the plain rules");

    const int fd = ::memfd_create("puzzle", MFD_CLOEXEC);
    if (fd < 0)
        return 0;
    // write may take fewer bytes than asked, so the remainder is offered again.
    for (std::size_t done = 0; done < size;) {
        const ssize_t written = ::write(fd, data + done, size - done);
        if (written <= 0)
            Fail("memfd write");
        done += static_cast<std::size_t>(written);
    }
    mirabon::Board board;
    board.Cells.fill(5);
    board.Mode = mirabon::BoardMode::Solved;
    board.PreSolveCopy.fill(3);
    board.SelectedCell = {4, -7};
    // The descriptor stays open across this call, because the /proc path leads to the memory file
    // only while it is open. Opening that path starts reading at offset 0, wherever the writes
    // ended.
    const bool opened = mirabon::TextfileToBoard("/proc/self/fd/" + std::to_string(fd), board);
    ::close(fd);

    CellArray threes;
    threes.fill(3);
    if (!opened)
        Fail("a regular file did not open");
    if (board.Cells != expected)
        Fail("file read differs from the plain rules");
    if (board.Mode != mirabon::BoardMode::Editing || board.PreSolveCopy != threes ||
        board.SelectedCell != mirabon::CellPosition{4, -7})
        Fail("the reader touched more than the cells and the mode");
    return 0;
}

/*
 * Converts between an 81-character line and the cell array. Both directions go through CellIndex,
 * so the text stays in reading order whatever the array's layout.
 */
#include "puzzlefile/puzzle_line.h"

namespace mirabon {

PuzzleLineResult LineToCells(std::string_view line, CellArray& cells)
{
    cells.fill(0);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    if (line.size() != kPuzzleLineLength)
        return {false, std::string("has ").append(std::to_string(line.size())).append(" characters instead of 81")};
    for (std::size_t i = 0; i < kPuzzleLineLength; ++i) {
        const char ch = line[i];
        if (ch == '.' || ch == '0')
            continue;
        if (ch < '1' || ch > '9') {
            // Cells before the bad character are already filled, so they are cleared again.
            cells.fill(0);
            const auto code = static_cast<unsigned char>(ch);
            std::string problem = "has ";
            // Anything outside printable ASCII is named by its number: a tab is reported as "byte
            // 9".
            if (code >= 0x20 && code < 0x7F)
                problem.append(1, '"').append(1, ch).append(1, '"');
            else
                problem.append("byte ").append(std::to_string(code));
            problem.append(" at position ").append(std::to_string(i + 1));
            problem.append("; only 1-9, 0 and . may stand there");
            return {false, problem};
        }
        // Index 13 is column 4 of row 1; an error there would say position 14, counted from 1.
        const int column = static_cast<int>(i % 9);
        const int row = static_cast<int>(i / 9);
        cells[static_cast<std::size_t>(CellIndex(column, row))] = ch - '0';
    }
    return {true, {}};
}

std::string CellsToLine(const CellArray& cells)
{
    std::string line(kPuzzleLineLength, '.');
    for (int row = 0; row < 9; ++row)
        for (int column = 0; column < 9; ++column) {
            const std::int32_t value = cells[static_cast<std::size_t>(CellIndex(column, row))];
            // Values outside 1 to 9 keep the ".", so LineToCells accepts every line made here.
            if (value >= 1 && value <= 9)
                line[static_cast<std::size_t>(9 * row + column)] = static_cast<char>('0' + value);
        }
    return line;
}

}  // namespace mirabon

/*
 * Converts between reading-order text and cell arrays, with CellIndex(column, row) mapping each
 * position in both directions. A board read and written back shows its empty cells as "0", even
 * where the text had ".".
 */
#pragma once
// Boards written as 81 characters in reading order (row 0 left to right,
// then row 1, ...): "1".."9" digits, "0" or "." empty cells.

#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/board.h"

namespace mirabon::testing {

inline CellArray CellsFromReadingOrder(std::string_view text)
{
    if (text.size() != 81)
        throw std::invalid_argument("a board needs 81 characters: " + std::string(text));
    CellArray cells{};
    for (int i = 0; i < 81; ++i) {
        const char ch = text[static_cast<std::size_t>(i)];
        // For i = 10 this is column 1, row 1. Characters other than "1" to "9" are not rejected
        // but become empty cells.
        cells[static_cast<std::size_t>(CellIndex(i % 9, i / 9))] =
            (ch >= '1' && ch <= '9') ? ch - '0' : 0;
    }
    return cells;
}

inline std::string ReadingOrder(const CellArray& cells)
{
    std::string text;
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c)
            text.push_back(static_cast<char>('0' + cells[static_cast<std::size_t>(CellIndex(c, r))]));
    return text;
}

inline Board BoardFromReadingOrder(std::string_view text)
{
    Board board;
    board.Cells = CellsFromReadingOrder(text);
    return board;
}

}  // namespace mirabon::testing

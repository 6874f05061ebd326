#pragma once
// The puzzle board: 81 cells, the mode, the copy taken when the last solve
// began, and the cell that digit keys write to.
//
// Cells are stored column by column. Cell (column c, row r) is element c*9 + r:
//
//            c=0  c=1  c=2 ...  c=8
//     r=0      0    9   18       72
//     r=1      1   10   19       73
//     ...
//     r=8      8   17   26       80
//
// A cell holds 0 (empty) or a digit 1..9. The board checks nothing itself;
// every writer keeps to that range.

#include <array>
#include <cstdint>

namespace mirabon {

inline constexpr int kDigits = 9;
inline constexpr int kCellCount = 81;

using CellArray = std::array<std::int32_t, kCellCount>;

constexpr int CellIndex(int column, int row) { return column * 9 + row; }

enum class BoardMode : std::int32_t {
    Editing = 0,   // cleared or read from a file since the last solve
    Unsolved = 1,  // a solve began (and did not succeed) or the copy was restored
    Solved = 2,    // the cells hold the grid the solver completed
};

struct CellPosition {
    std::int32_t Column = -1;
    std::int32_t Row = -1;
    // A cell is selected only when both coordinates lie in 0..8. The row may
    // go below zero (the Up key lowers it without a floor).
    bool IsOnBoard() const { return Column >= 0 && Column <= 8 && Row >= 0 && Row <= 8; }
    friend bool operator==(const CellPosition&, const CellPosition&) = default;
};

struct Board {
    CellArray Cells{};
    BoardMode Mode = BoardMode::Editing;
    CellArray PreSolveCopy{};
    CellPosition SelectedCell{};
};

// Mode := Editing, every cell := 0. PreSolveCopy and SelectedCell stay.
void ClearBoard(Board& board);

// PreSolveCopy := the 81 cells as they are, in any mode.
void SavePreSolveCopy(Board& board);

// Cells := PreSolveCopy, Mode := Unsolved. The copy itself is kept, so a
// second restore gives the same board. SelectedCell stays.
void RestorePreSolveCopy(Board& board);

}  // namespace mirabon

#pragma once
// The keys of the main window beyond the digits and Up: moving the selection
// with Left, Right and Down, emptying the selected cell, and the shortcuts
// of the commands.

#include <optional>

#include "engine/board.h"

class QKeyEvent;

namespace mirabon::ui {

enum class BoardKey {
    None,
    Left,
    Right,
    Down,
    EmptyCell,  // Delete, Backspace
    Undo,       // Ctrl+Z: 解く前に戻す
    Copy,       // Ctrl+C: クリップボードへの書き出し
    Paste,      // Ctrl+V, Shift+Insert
};

BoardKey BoardKeyOf(const QKeyEvent& event);

// The value a typed character puts into a cell: "0".."9" and the full-width
// digits "０".."９" that Japanese input methods produce.
std::optional<int> DigitOf(char32_t character);

// Left, Right and Down move a selected cell one cell, stopping at the edge;
// Delete and Backspace empty it. Without a cell on the board selected they
// do nothing. True when the key was one of these and a cell was selected:
// the key was used for the board (even at the edge) and is not passed on to
// the focused button.
bool EditWithKey(BoardKey key, Board& board);

}  // namespace mirabon::ui

/*
 * Turns key presses and typed characters into board edits in separate steps. BoardKeyOf() only
 * names a key; EditWithKey() applies that name to the board's own selection and cells. Its false
 * return leaves Undo, Copy and Paste to the caller.
 */
#include "ui/board_keys.h"

#include <algorithm>

#include <QKeyEvent>
#include <QKeySequence>

namespace mirabon::ui {

BoardKey BoardKeyOf(const QKeyEvent& event)
{
    // The shortcuts are tested first because they may be held with Ctrl or Shift, which the
    // modifier test below turns away.
    if (event.matches(QKeySequence::Paste))
        return BoardKey::Paste;
    if (event.matches(QKeySequence::Copy))
        return BoardKey::Copy;
    if (event.matches(QKeySequence::Undo))
        return BoardKey::Undo;
    // The keypad's arrows and Delete count too; Shift, Ctrl or Alt with them
    // are left to the buttons.
    if ((event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return BoardKey::None;
    switch (event.key()) {
    case Qt::Key_Left:
        return BoardKey::Left;
    case Qt::Key_Right:
        return BoardKey::Right;
    case Qt::Key_Down:
        return BoardKey::Down;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        return BoardKey::EmptyCell;
    default:
        return BoardKey::None;
    }
}

std::optional<int> DigitOf(char32_t character)
{
    if (character >= U'0' && character <= U'9')
        return static_cast<int>(character - U'0');
    // Both digit ranges are consecutive code points: U'７' lies seven places after U'０' and gives
    // 7.
    if (character >= U'０' && character <= U'９')
        return static_cast<int>(character - U'０');
    return std::nullopt;
}

bool EditWithKey(BoardKey key, Board& board)
{
    // A reference, so the moves below change the board's selection itself.
    CellPosition& selected = board.SelectedCell;
    if (!selected.IsOnBoard())
        return false;
    switch (key) {
    case BoardKey::Left:
        // Clamped at the edge: from column 0, max(-1, 0) keeps 0, and the key still counts as
        // used.
        selected.Column = std::max(selected.Column - 1, 0);
        return true;
    case BoardKey::Right:
        selected.Column = std::min(selected.Column + 1, 8);
        return true;
    case BoardKey::Down:
        selected.Row = std::min(selected.Row + 1, 8);
        return true;
    case BoardKey::EmptyCell:
        board.Cells[static_cast<std::size_t>(CellIndex(selected.Column, selected.Row))] = 0;
        return true;
    default:
        return false;
    }
}

}  // namespace mirabon::ui

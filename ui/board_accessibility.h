#pragma once
// The drawn board and the line under it as assistive technology (a screen
// reader, through AT-SPI) sees them: a 9 x 9 table of cells with spoken
// names, the selected cell selected and focused, and the line as a
// notification that readers speak when it appears.
//
// Two hidden child widgets of the main window stand in for what it draws:
// they never paint and never take input, and their accessible interfaces
// (made by a factory this file installs) read the board and the view.
//
//   window ── 8 buttons
//          ├─ AccessibleBoard: role Table 「盤面」, 9 rows x 9 columns;
//          │    child r·9 + c is cell (c, r), role Cell, named
//          │    「<r+1>行<c+1>列 <digit or 空き>[ 解答][ <the note's mark>]」
//          └─ its AccessibleNote: role Notification, named the note's line,
//               invisible while there is none

#include <array>

#include <QPointer>
#include <QString>
#include <QWidget>

#include "engine/board.h"

namespace mirabon::ui {

class AccessibleNote;
class BoardView;

class AccessibleBoard : public QWidget {
    Q_OBJECT

public:
    // Puts itself and the note's stand-in on window; they describe board and
    // view, which must outlive this object (it takes the note with it).
    AccessibleBoard(const Board& board, const BoardView& view, QWidget& window);
    ~AccessibleBoard() override;

    const Board& board() const { return board_; }

    // The spoken name of cell (c, r), c and r in 0..8.
    QString cellName(int column, int row) const;
    // The line under the board as the view shows it; empty for none.
    QString noteLine() const;

    // Tells assistive technology what changed since the last call: the
    // cells whose names changed (NameChanged), the selection (the cell it
    // left loses its selected state; the cell it reached is selected and
    // gets the focus), and a line that appeared under the board (the
    // note's name changes and it shows). Call after every change of the
    // board, its selection or its note.
    void announceChanges();

signals:
    // Assistive technology asks to move the focus to cell (c, r); whether
    // the selection follows is the window's affair.
    void cellFocusRequested(mirabon::CellPosition cell);

private:
    const Board& board_;
    const BoardView& view_;
    QPointer<AccessibleNote> note_;
    // As last announced.
    std::array<QString, kCellCount> names_;
    int selectedChild_ = -1;
    QString line_;
};

// The stand-in for the line under the board.
class AccessibleNote : public QWidget {
    Q_OBJECT

public:
    AccessibleNote(const AccessibleBoard& board, QWidget& window);
    QString line() const { return board_.noteLine(); }

private:
    const AccessibleBoard& board_;
};

}  // namespace mirabon::ui

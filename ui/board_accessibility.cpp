/*
 * Presents the drawn board to assistive technology as a table of cells plus a line of notes. Two
 * hidden widgets, AccessibleBoard and AccessibleNote, stand in for the painted areas, and a
 * factory gives them their interfaces. The interfaces answer queries from the live board and view,
 * taking visibility and screen position from the parent window. AccessibleBoard also keeps the
 * names, selection and note line last seen; announceChanges compares these with the present ones
 * and sends events for the differences, so it has to be called after a change for that change to
 * be announced.
 */
#include "ui/board_accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include <optional>
#include <utility>

#include "ui/board_view.h"

namespace mirabon::ui {

namespace {

constexpr int kLines = BoardView::kLines;

// Numbers the cells row by row: with nine lines, column 3 of row 2 is 2 * 9 + 3 = 21.
// TableInterface::child undoes this with % and /, so the two must change together.
int ChildOf(int column, int row)
{
    return row * kLines + column;
}

// The child index of the selected cell, or -1 when none is on the board.
int SelectedChildOf(const Board& board)
{
    const CellPosition selected = board.SelectedCell;
    return selected.IsOnBoard() ? ChildOf(selected.Column, selected.Row) : -1;
}

QRect OnScreen(const QWidget& window, const QRect& area)
{
    return {window.mapToGlobal(area.topLeft()), area.size()};
}

// With a child of -1 the event is about the object itself. Otherwise Qt looks the cell up through
// the table's child(), so the index must come from ChildOf.
void Announce(QObject* object, QAccessible::Event type, int child = -1)
{
    QAccessibleEvent event(object, type);
    if (child >= 0)
        event.setChild(child);
    QAccessible::updateAccessibility(&event);
}

// One cell of the table. Like the cells of Qt's own item views it has no
// object of its own; it lives in QAccessible's cache until the table's
// interface deletes it.
class CellInterface : public QAccessibleInterface,
                      public QAccessibleTableCellInterface,
                      public QAccessibleActionInterface {
public:
    CellInterface(AccessibleBoard* board, int column, int row) : board_(board), column_(column), row_(row) {}

    // The QPointer turns null when the board widget is destroyed. A client may still hold the cell
    // then, which is why the methods that use board_ test it first.
    bool isValid() const override { return board_ != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return board_ ? board_->window()->windowHandle() : nullptr; }
    // Qt caches one interface per object, so this yields the same table each time; indexOfChild
    // relies on that when it compares pointers.
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(board_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QString text(QAccessible::Text kind) const override
    {
        return board_ && kind == QAccessible::Name ? board_->cellName(column_, row_) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        return board_ ? OnScreen(*board_->parentWidget(), BoardView::cellRect(column_, row_)) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!board_)
            return state;
        state.focusable = true;
        state.selectable = true;
        state.invisible = !board_->parentWidget()->isVisible();
        state.selected = isSelected();
        // The board has no separate keyboard focus per cell: the selected cell counts as the
        // focused one.
        state.focused = state.selected;
        return state;
    }

    // Qt finds the extra interfaces through this call. The static_cast has to come before the
    // conversion to void*, because each base class sits at its own address within the object.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    bool isSelected() const override
    {
        // Compares with the live selection, so a selection off the board matches no cell.
        return board_ && board_->board().SelectedCell == CellPosition{column_, row_};
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    // Taking the focus is how a reader's user picks a cell without a mouse.
    QStringList actionNames() const override { return {setFocusAction()}; }
    void doAction(const QString& name) override
    {
        // Changes nothing itself: it emits a request, and the selection moves only if a receiver
        // of the signal moves it.
        if (board_ && name == setFocusAction())
            emit board_->cellFocusRequested(CellPosition{column_, row_});
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<AccessibleBoard> board_;
    int column_;
    int row_;
};

// Creates cell interfaces on demand and keeps their ids, so asking twice for a cell gives the same
// object. Selection is by single cell; whole rows and columns are never reported as selected and
// can't be selected here.
class TableInterface : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit TableInterface(AccessibleBoard* board) : QAccessibleWidget(board, QAccessible::Table) {}

    // An id of 0 marks a cell that was never asked for. The others have no QObject whose end would
    // clear them from Qt's cache, so they are deleted here.
    ~TableInterface() override
    {
        for (const QAccessible::Id id : cellIds_)
            if (id != 0)
                QAccessible::deleteAccessibleInterface(id);
    }

    TableInterface(const TableInterface&) = delete;
    TableInterface& operator=(const TableInterface&) = delete;

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The widget itself stays hidden: it is shown whenever the window is.
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = !widget()->parentWidget()->isVisible();
        state.offscreen = state.invisible;
        state.focusable = true;
        return state;
    }
    QRect rect() const override { return OnScreen(*widget()->parentWidget(), BoardView::area()); }
    // Gives the selected cell, in agreement with the focused flag in CellInterface::state.
    QAccessibleInterface* focusChild() const override
    {
        const int selected = SelectedChildOf(board()->board());
        return selected >= 0 ? child(selected) : nullptr;
    }

    int childCount() const override { return kCellCount; }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= kCellCount)
            return nullptr;
        // The reference lets the first request store the new id in the array. Registering hands
        // the object to Qt's cache, and later calls just look it up. Index 21 gives column 21 % 9
        // = 3 and row 21 / 9 = 2.
        QAccessible::Id& id = cellIds_[static_cast<std::size_t>(index)];
        if (id == 0)
            id = QAccessible::registerAccessibleInterface(
                new CellInterface(board(), index % kLines, index / kLines));
        return QAccessible::accessibleInterface(id);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const QAccessibleTableCellInterface* cell =
            child ? const_cast<QAccessibleInterface*>(child)->tableCellInterface() : nullptr;
        // Refuses null, interfaces that are not table cells, and cells of another table. A cell
        // whose board is gone has a null parent and is refused as well.
        if (!cell || child->parent() != this)
            return -1;
        return ChildOf(cell->columnIndex(), cell->rowIndex());
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // The point arrives in screen coordinates and is mapped to the window's, which cellAt
        // expects; a point on no cell gives null.
        const std::optional<CellPosition> cell =
            BoardView::cellAt(widget()->parentWidget()->mapFromGlobal(QPoint(x, y)));
        return cell ? child(ChildOf(cell->Column, cell->Row)) : nullptr;
    }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        // Both bounds are needed: column 9 of row 0 would otherwise become index 9, the first cell
        // of row 1. Qt passes the row first here, while ChildOf takes the column first.
        if (row < 0 || row >= kLines || column < 0 || column >= kLines)
            return nullptr;
        return child(ChildOf(column, row));
    }
    int selectedCellCount() const override { return SelectedChildOf(board()->board()) >= 0 ? 1 : 0; }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        const int selected = SelectedChildOf(board()->board());
        if (selected < 0)
            return {};
        return {child(selected)};
    }
    // Descriptions count from 1, as the cell names do, while the indexes count from 0.
    QString columnDescription(int column) const override { return QString::fromUtf8("%1列").arg(column + 1); }
    QString rowDescription(int row) const override { return QString::fromUtf8("%1行").arg(row + 1); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return kLines; }
    int rowCount() const override { return kLines; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // Nothing to update: the table's size is fixed and its cells read the live board.
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    // The cast holds because the constructor accepts nothing but an AccessibleBoard.
    AccessibleBoard* board() const { return static_cast<AccessibleBoard*>(widget()); }

    // Mutable because child() is const in Qt's interface yet fills this in on demand; it starts as
    // all zeros, meaning no cell made.
    mutable std::array<QAccessible::Id, kCellCount> cellIds_{};
};

// Orca speaks an object of role Notification when it shows; so the line
// shows (to assistive technology) each time a new one appears, and never
// hides, which would be spoken as an empty notification.
class NoteInterface : public QAccessibleWidget {
public:
    explicit NoteInterface(AccessibleNote* note) : QAccessibleWidget(note, QAccessible::Notification) {}

    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name ? static_cast<AccessibleNote*>(widget())->line() : QString();
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // An empty line counts as invisible here, but no hide event is sent for it.
        state.invisible = !widget()->parentWidget()->isVisible() || text(QAccessible::Name).isEmpty();
        state.offscreen = state.invisible;
        return state;
    }
    QRect rect() const override { return OnScreen(*widget()->parentWidget(), BoardView::noteArea()); }
};

// Qt calls this for objects of many kinds; null leaves those not meant for it to other factories.
// Qt's cache takes over the interface returned.
QAccessibleInterface* MakeInterface(const QString&, QObject* object)
{
    if (auto* board = qobject_cast<AccessibleBoard*>(object))
        return new TableInterface(board);
    if (auto* note = qobject_cast<AccessibleNote*>(object))
        return new NoteInterface(note);
    return nullptr;
}

// The name of cell (c, r) under the note the view shows.
QString CellName(const Board& board, const BoardView& view, const SolveNote& note, int column, int row)
{
    // Cells and Marked are addressed through CellIndex, while names_ uses ChildOf.
    const auto index = static_cast<std::size_t>(CellIndex(column, row));
    const std::int32_t value = board.Cells[index];
    // Example: a 5 from the solver at column 2, row 0 gives "1行3列 5 解答", followed by a space and
    // the note's mark if the cell is marked.
    QString name = QString::fromUtf8("%1行%2列 ").arg(row + 1).arg(column + 1);
    name += value == 0 ? QString::fromUtf8("空き") : QString::number(value);
    if (value != 0 && view.isSolverDigit(column, row))
        name += QString::fromUtf8(" 解答");
    // An empty mark is skipped so that the name gets no trailing space.
    if (note.Marked.test(index) && !note.Mark.isEmpty())
        name += ' ' + note.Mark;
    return name;
}

// Hidden for good: a stand-in neither paints nor takes the mouse, the
// keyboard or drops, and Qt sends no show or hide of its own for it.
void MakeStandIn(QWidget& standIn, const QRect& area)
{
    standIn.setGeometry(area);
    standIn.hide();
}

}  // namespace

AccessibleBoard::AccessibleBoard(const Board& board, const BoardView& view, QWidget& window)
    : QWidget(&window), board_(board), view_(view)
{
    // Once for the program: the factory serves the stand-ins of every window.
    static const bool installed = (QAccessible::installFactory(MakeInterface), true);
    (void)installed;
    setObjectName("accessibleBoard");
    setAccessibleName(QString::fromUtf8("盤面"));
    MakeStandIn(*this, BoardView::area());
    note_ = new AccessibleNote(*this, window);
    // Takes the starting state without announcing it, so the first announceChanges reports only
    // what has changed since construction.
    for (int row = 0; row < kLines; ++row)
        for (int column = 0; column < kLines; ++column)
            names_[static_cast<std::size_t>(ChildOf(column, row))] = cellName(column, row);
    selectedChild_ = SelectedChildOf(board_);
    line_ = noteLine();
}

AccessibleBoard::~AccessibleBoard()
{
    // The note is a child of the window, not of this object, but it was built on this board and so
    // must go first. Its deletion also takes it off the window's list of children, so the window
    // won't delete it again.
    delete note_;
}

QString AccessibleBoard::cellName(int column, int row) const
{
    return CellName(board_, view_, view_.shownNote(), column, row);
}

QString AccessibleBoard::noteLine() const
{
    return view_.shownNote().Text;
}

// Compares names, then selection, then note line with the stored ones, storing each new value
// before its event goes out. The storing happens even when nobody listens, so a reader started
// later isn't flooded with old changes.
void AccessibleBoard::announceChanges()
{
    // Without assistive technology listening, an event would only build the
    // interfaces it names; what was shown is still kept up to date.
    const bool active = QAccessible::isActive();
    // Fetched once, so that the cell names and the line below are all built from the same note.
    const SolveNote note = view_.shownNote();

    for (int row = 0; row < kLines; ++row) {
        for (int column = 0; column < kLines; ++column) {
            const int child = ChildOf(column, row);
            QString name = CellName(board_, view_, note, column, row);
            QString& last = names_[static_cast<std::size_t>(child)];
            if (name == last)
                continue;
            last = std::move(name);
            if (active)
                Announce(this, QAccessible::NameChanged, child);
        }
    }

    const int selected = SelectedChildOf(board_);
    // exchange stores the new selection and returns the old one. Moving from child 21 to child 30
    // sends SelectionRemove for 21, then Selection and Focus for 30.
    const int left = std::exchange(selectedChild_, selected);
    if (active && selected != left) {
        // Either side may be -1: there is nothing to remove when no cell was selected, and nothing
        // to focus when the selection has left the board.
        if (left >= 0)
            Announce(this, QAccessible::SelectionRemove, left);
        if (selected >= 0) {
            Announce(this, QAccessible::Selection, selected);
            Announce(this, QAccessible::Focus, selected);
        }
    }

    const QString lastLine = std::exchange(line_, note.Text);
    if (active && note.Text != lastLine) {
        Announce(note_, QAccessible::NameChanged);
        // A line that became empty sends only the name change, as a show event would make the
        // reader speak an empty notification.
        if (!note.Text.isEmpty())
            Announce(note_, QAccessible::ObjectShow);
    }
}

AccessibleNote::AccessibleNote(const AccessibleBoard& board, QWidget& window)
    : QWidget(&window), board_(board)
{
    setObjectName("accessibleNote");
    MakeStandIn(*this, BoardView::noteArea());
}

}  // namespace mirabon::ui

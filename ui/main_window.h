#pragma once
// The main window: the drawn board, its mouse and keyboard editing, and the
// eight buttons above it. It owns the board and the two file dialogs.

#include <optional>

#include <QPointer>
#include <QWidget>

#include "engine/board.h"
#include "ui/board_view.h"
#include "ui/window_placement.h"

class QPushButton;
class QWindow;

namespace mirabon {
struct SettingsStatus;
}

namespace mirabon::ui {

class AccessibleBoard;
class ReadFileDialog;
class WriteFileDialog;

class MainWindow : public QWidget {
    Q_OBJECT

public:
    // Builds the window (client area 589 x 596 at 0,0, the buttons at their
    // places, the close button focused) on an empty board.
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    const Board& board() const { return board_; }
    // Replaces the board and redraws it.
    void setBoard(const Board& board);
    // The marks and the line about the last solve, until the board changes.
    const SolveNote& solveNote() const { return boardView_.note(); }

    ReadFileDialog* readFileDialog() const { return readFileDialog_; }
    WriteFileDialog* writeFileDialog() const { return writeFileDialog_; }

    // Reads a dropped file or the file argument as the read dialog's OK
    // does (on success its path goes to the top of the read history and into
    // the dialog's text), but a file without a puzzle is refused with a
    // message, the board untouched. Redraws whatever happened.
    void openPuzzleFile(const QString& path);

public slots:
    void clearBoard();
    void solve();
    void undoSolve();
    // Shows the read dialog; redraws the board after it, whatever happened.
    void readFile();
    // Shows the write dialog; redraws nothing.
    void writeFile();
    // Writes the board to a fresh temporary file, copies that file to the
    // clipboard and removes it; each step reports its own failure.
    void copyToClipboard();
    void showHelp();
    // Puts the puzzle on the clipboard on the board (see PutPuzzleText).
    void paste();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // The first show of ours loads the settings.
    void showEvent(QShowEvent* event) override;
    // Saves the settings; when they did not reach the disk, says so and
    // stays open.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A dropped file is read like the read dialog's; dropped text is taken
    // like the clipboard's.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QPushButton* makeButton(const char* name, const QRect& geometry, const char* caption);

    // Outside mode Solved a press on the board steps the cell (left up,
    // right and middle down, wrapping in 0..9), selects it and redraws. Any
    // other button is ignored.
    void pressCell(Qt::MouseButton button, QPoint at);
    // Every key press, before the focused button: while the Up key is down,
    // the selected row goes one up (no floor). Redraws nothing.
    void moveSelectionUpWhileUpKeyHeld();
    // Every character typed, after moveSelectionUpWhileUpKeyHeld: "0".."9" go into the selected
    // cell; any other character lowers the row while Up is down. Always
    // redraws.
    void typeCharacter(char32_t key);
    void lowerSelectedRow();
    // After moveSelectionUpWhileUpKeyHeld: the keys of board_keys.h. True when the key was used
    // and goes no further.
    bool useBoardKey(const QKeyEvent& event);
    // Every change of the board ends here: the last solve's note no longer
    // applies. Redraws.
    void boardChanged();

    // The dialogs' path texts and histories and the window's placement from
    // the settings file. Top/Left are the frame's position, Width/Height its
    // outer size, fitted to the screen; those of the normal state are saved,
    // also from a maximised window. A value the file holds in the wrong form
    // is reported after everything readable has been applied.
    SettingsStatus loadSettings();
    SettingsStatus saveSettings() const;

    Board board_;
    BoardView boardView_{board_};

    // In tab order.
    QPushButton* closeButton_ = nullptr;
    QPushButton* clearButton_ = nullptr;
    QPushButton* solveButton_ = nullptr;
    QPushButton* undoButton_ = nullptr;
    QPushButton* readFileButton_ = nullptr;
    QPushButton* writeFileButton_ = nullptr;
    QPushButton* copyButton_ = nullptr;
    QPushButton* helpButton_ = nullptr;

    ReadFileDialog* readFileDialog_ = nullptr;
    WriteFileDialog* writeFileDialog_ = nullptr;

    PlacementKeeper* placement_ = nullptr;

    // The board as screen readers see it; told of each redraw of the board.
    AccessibleBoard* accessibleBoard_ = nullptr;

    // Key preview: the window's native window sees each key event once,
    // before it reaches the focused button.
    QPointer<QWindow> previewedWindow_;
};

}  // namespace mirabon::ui

#pragma once
// The main window: the drawn board, its mouse and keyboard editing, and the
// eight buttons above it. The board itself is the global mirabon::Board.

#include <memory>
#include <optional>
#include <string>

#include <QPointer>
#include <QWidget>

class QPushButton;
class QWindow;

namespace mirabon::ui {

class TFMain : public QWidget {
    Q_OBJECT

public:
    // Builds the window (client area 589 x 596 at 0,0, the buttons at their
    // places, BitBtn1 focused), then empties all 81 cells of the Board. Mode,
    // PreSolveCopy and SelectedCell are left as they are.
    explicit TFMain(QWidget* parent = nullptr);

    // The controls, in their declaration order; tab order is BitBtn1,
    // ButtonClear, ButtonSolve, ButtonUndo, ButtonReadFile, ButtonWriteFile,
    // ButtonToClipBoard, ButtonHelp.
    QPushButton* BitBtn1;
    QPushButton* ButtonClear;
    QPushButton* ButtonSolve;
    QPushButton* ButtonReadFile;
    QPushButton* ButtonWriteFile;
    QPushButton* ButtonHelp;
    QPushButton* ButtonUndo;
    QPushButton* ButtonToClipBoard;

    // Mouse press at client (X, Y): outside mode Solved a press on the board
    // steps the cell (left up, right and middle down, wrapping in 0..9),
    // selects it and redraws. Any other button is ignored.
    void FormMouseDown(Qt::MouseButton button, int X, int Y);
    // Every key press, before the focused button: while the Up key is down,
    // the selected row goes one up (no floor). Redraws nothing.
    void FormKeyDown();
    // Every character typed, after FormKeyDown: "0".."9" go into the
    // selected cell; any other character lowers the row while Up is down.
    // Always redraws.
    void FormKeyPress(char32_t key);

    void ButtonClearClick();
    void ButtonSolveClick();
    void ButtonUndoClick();
    void ButtonHelpClick();
    // Shows the read dialog; redraws the board after it, whatever happened.
    void ButtonReadFileClick();
    // Shows the write dialog; redraws nothing.
    void ButtonWriteFileClick();
    // Writes the board to a fresh temporary file, copies that file to the
    // clipboard and removes it; each step reports its own failure.
    void ButtonToClipBoardClick();

    void FormShow();   // LoadSettings
    void FormClose();  // SaveSettings

    // The dialogs' path texts and histories and the window's placement from
    // the settings file. Top/Left are the frame's position, Width/Height its
    // outer size. A value the file holds in the wrong form is reported (an
    // exception for the general error display) after everything readable
    // has been applied.
    void LoadSettings();
    // Stores them; a store that did not reach the disk throws, naming the
    // settings file, so the close that called it is refused.
    void SaveSettings();

    // The help page beside the program, else in the installed data folder;
    // empty when neither exists.
    static std::string HelpPagePath();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* MakeButton(const char* name, int left, int top, int width, int height, const char* caption);
    void LowerSelectedRow();
    // Where the window's frame goes and how big it is, frame included.
    struct Placement {
        std::optional<QPoint> FramePosition;
        std::optional<QSize> OuterSize;
    };
    void ApplyPlacement(const Placement& wanted);

    // A placement to apply again once the window manager has framed the
    // window (the frame's size is unknown before).
    std::optional<Placement> pendingPlacement_;

    // Key preview: the window's native window sees each key event once,
    // before it reaches the focused button.
    QPointer<QWindow> previewedWindow_;
};

// The three forms, created once at start-up; null before and after.
extern TFMain* FMain;

// Creates FMain, then FReadFile and FWriteFile (owned by FMain, hidden), and
// sets the three pointers; destroys them and clears the pointers at the end.
class TForms {
public:
    TForms();
    ~TForms();
    TForms(const TForms&) = delete;
    TForms& operator=(const TForms&) = delete;

private:
    std::unique_ptr<TFMain> main_;
};

// The entry point: creates the application and the forms, runs the event
// loop until the main window closes. An exception escaping start-up or the
// loop is shown in an error box. Returns 0 in every case.
int MirabonMain(int argc, char** argv);

}  // namespace mirabon::ui

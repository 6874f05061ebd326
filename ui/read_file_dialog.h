#pragma once
// The read dialog: names a puzzle file (typed, from the history or chosen)
// and reads it into the main window's board. Created once, hidden between
// uses; its path text and history last as long as the program runs.

#include "engine/board.h"
#include "puzzlefile/puzzle_reading.h"
#include "ui/path_dialog.h"

class QGroupBox;
class QPushButton;

namespace mirabon::ui {

class ReadFileDialog : public PathDialog {
    Q_OBJECT

public:
    explicit ReadFileDialog(Board& board, QWidget* parent = nullptr);

    // Reads the file at path into the board (puzzlefile/puzzle_reading.h).
    // On failure (not opened, several puzzles, no puzzle where that is
    // refused) a message box says why, and the text, the history and the
    // board stay as they were; on success the path moves to the top of the
    // history and becomes the text. True on success.
    bool readPuzzleFile(const QString& path, FileWithoutPuzzle withoutPuzzle);

public slots:
    // Reads the file named by the text; on success the dialog closes, on
    // failure it stays open.
    void readFile();

private:
    Board& board_;

    // In tab order, then the path box.
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QGroupBox* fileGroup_ = nullptr;
    QPushButton* viewButton_ = nullptr;
    QPushButton* browseButton_ = nullptr;
};

}  // namespace mirabon::ui

#pragma once
// The read dialog: names a puzzle file (typed, from the history or chosen)
// and reads it into the main window's board. Created once, hidden between
// uses; its path text and history last as long as the program runs.

#include "engine/board.h"
#include "ui/path_dialog.h"

class QGroupBox;
class QPushButton;

namespace mirabon::ui {

class ReadFileDialog : public PathDialog {
    Q_OBJECT

public:
    explicit ReadFileDialog(TBoard& board, QWidget* parent = nullptr);

public slots:
    // Reads the file named by the text. On failure a warning, and the dialog,
    // the text, the history and the board stay as they were; on success the
    // path moves to the top of the history and the dialog closes.
    void readFile();

private:
    TBoard& board_;

    // In tab order, then the path box.
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QGroupBox* fileGroup_ = nullptr;
    QPushButton* viewButton_ = nullptr;
    QPushButton* browseButton_ = nullptr;
};

}  // namespace mirabon::ui

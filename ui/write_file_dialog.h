#pragma once
// The write dialog: names an output file (typed, from the history or
// chosen) and writes the main window's board to it, asking before an
// existing file is overwritten. Created once, hidden between uses; its path
// text and history last as long as the program runs.

#include "engine/board.h"
#include "ui/path_dialog.h"

class QGroupBox;
class QPushButton;

namespace mirabon::ui {

class WriteFileDialog : public PathDialog {
    Q_OBJECT

public:
    explicit WriteFileDialog(const Board& board, QWidget* parent = nullptr);

public slots:
    // OK: an empty text gives an error and the focus on the path box.
    // Otherwise the path moves to the top of the history, an existing file
    // is overwritten only after a Yes, the board is written (a failure is
    // reported by the writer) and the dialog closes.
    void writeFile();
    // Copies the named file's present contents to the clipboard.
    void copyFileToClipboard();

private:
    const Board& board_;

    // The group, then the controls in tab order (the path box second).
    QGroupBox* fileGroup_ = nullptr;
    QPushButton* browseButton_ = nullptr;
    QPushButton* copyFileButton_ = nullptr;
    QPushButton* viewButton_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

}  // namespace mirabon::ui

#pragma once
// The read dialog: names a puzzle file (typed, from the history or chosen)
// and reads it into the Board. Created once, hidden between uses; its path
// text and history last as long as the program runs.

#include <QDialog>

class QComboBox;
class QFileDialog;
class QGroupBox;
class QPushButton;

namespace mirabon::ui {

class TFReadFile : public QDialog {
    Q_OBJECT

public:
    explicit TFReadFile(QWidget* parent = nullptr);

    // Tab order: ButtonOK, BitBtn2, then in the group ButtonBrowseInFile,
    // ButtonSelectInfile, InFilePath.
    QPushButton* ButtonOK;
    QPushButton* BitBtn2;
    QGroupBox* InFileGroupBox;
    QPushButton* ButtonBrowseInFile;
    QPushButton* ButtonSelectInfile;
    QComboBox* InFilePath;  // its items are the PathHistory
    QFileDialog* OpenDialog1;

    // Reads the file named by the text. On failure a warning, and the dialog,
    // the text, the history and the Board stay as they were; on success the
    // path moves to the top of the history and the dialog closes.
    void ButtonOKClick();
    // Browse: the chosen file's path becomes the text.
    void ButtonSelectInfileClick();
    // View the named file with the desktop's default program.
    void ButtonBrowseInFileClick();
};

extern TFReadFile* FReadFile;

}  // namespace mirabon::ui

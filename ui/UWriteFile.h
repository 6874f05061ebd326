#pragma once
// The write dialog: names an output file (typed, from the history or
// chosen) and writes the Board to it, asking before an existing file is
// overwritten. Created once, hidden between uses; its path text and history
// last as long as the program runs.

#include <QDialog>

class QComboBox;
class QFileDialog;
class QGroupBox;
class QPushButton;

namespace mirabon::ui {

class TFWriteFile : public QDialog {
    Q_OBJECT

public:
    explicit TFWriteFile(QWidget* parent = nullptr);

    // Tab order: in the group ButtonSelectOutfile, OutFilePath,
    // ButtonOutfileToClipboard, ButtonBrowseOutFile; then BitBtn1, BitBtn2.
    QGroupBox* OutfileGroupBox;
    QPushButton* ButtonSelectOutfile;
    QComboBox* OutFilePath;  // its items are the PathHistory
    QPushButton* ButtonOutfileToClipboard;
    QPushButton* ButtonBrowseOutFile;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QFileDialog* OpenDialog2;

    // OK: an empty text gives an error and the focus on the path box.
    // Otherwise the path moves to the top of the history, an existing file
    // is overwritten only after a Yes, the Board is written (a failure is
    // reported by the writer) and the dialog closes.
    void BitBtn1Click();
    // Browse: the chosen file's path becomes the text.
    void ButtonSelectOutfileClick();
    // View the named file with the desktop's default program.
    void ButtonBrowseOutFileClick();
    // Copy the named file's present contents to the clipboard.
    void ButtonOutfileToClipboardClick();
};

extern TFWriteFile* FWriteFile;

}  // namespace mirabon::ui

/*
 * Builds the dialog's controls and loads the puzzle file it names into the caller's board. OK runs
 * readFile, which passes the current text to readPuzzleFile and closes the dialog only on success.
 * Code that already has a path can call readPuzzleFile directly, which neither opens nor closes
 * the dialog. The path box, browsing and viewing come from PathDialog.
 */
#include "ui/read_file_dialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QStyle>

#include "platform/messages.h"
#include "ui/controls.h"
#include "ui/fonts.h"
#include "ui/path_dialog.h"
#include "ui/paste_and_drop.h"

namespace mirabon::ui {

// The board is held by reference, so it must outlive the dialog.
ReadFileDialog::ReadFileDialog(Board& board, QWidget* parent) : PathDialog(parent), board_(board)
{
    setWindowTitle(QString::fromUtf8("ファイルからの読み込み"));
    setFont(PMinchoFont(13));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    move(0, 0);
    resize(663, 159);

    okButton_ = MakeButton(this, "okButton", {98, 110, 75, 25}, "OK");
    okButton_->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    // Enter in the path box presses this button.
    okButton_->setDefault(true);

    cancelButton_ = MakeButton(this, "cancelButton", {185, 110, 92, 25}, QString::fromUtf8("キャンセル"));
    cancelButton_->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));

    fileGroup_ = new QGroupBox(QString::fromUtf8("入力ファイル"), this);
    fileGroup_->setObjectName("fileGroup");
    fileGroup_->setGeometry(15, 8, 616, 78);
    fileGroup_->setFont(MinchoFont(12));

    viewButton_ =
        MakeButton(fileGroup_, "viewButton", {172, 48, 146, 21}, QString::fromUtf8("入力ファイルを見る"));
    browseButton_ = MakeButton(fileGroup_, "browseButton", {13, 47, 42, 21}, QString::fromUtf8("参照"));

    QComboBox* pathBox = makePathBox(fileGroup_, QRect(13, 21, 592, 20));
    makeFileChooser({QString::fromUtf8("テキストファイル (*.txt)")});

    // Every control in the list must exist by now, the path box included.
    ChainTabOrder({okButton_, cancelButton_, viewButton_, browseButton_, pathBox});
    okButton_->setFocus();

    connect(okButton_, &QPushButton::clicked, this, &ReadFileDialog::readFile);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    connect(browseButton_, &QPushButton::clicked, this, &PathDialog::browse);
    connect(viewButton_, &QPushButton::clicked, this, &PathDialog::viewFile);
}

bool ReadFileDialog::readPuzzleFile(const QString& path, FileWithoutPuzzle withoutPuzzle)
{
    const PuzzleFileResult read = ReadPuzzleFile(PathBytes(path), board_, withoutPuzzle);
    // Each failure returns before the history is touched; the two successful kinds leave the
    // switch and share the steps below it.
    switch (read.Status) {
    case PuzzleFileRead::NotOpened:
        platform::MessageBox("ファイルを開けません", "ファイルオープン　エラー", platform::MB_ICONWARNING);
        return false;
    case PuzzleFileRead::SeveralPuzzles:
        platform::MessageBox(SeveralPuzzlesMessage("ファイル", read.PuzzleCount), "エラー", platform::MB_ICONERROR);
        return false;
    case PuzzleFileRead::NoPuzzle:
        platform::MessageBox("ファイルにパズルがありません", "エラー", platform::MB_ICONERROR);
        return false;
    case PuzzleFileRead::TextFormat:
    case PuzzleFileRead::Recognised:
        break;
    }
    moveToTopOfHistory(path);
    return true;
}

void ReadFileDialog::readFile()
{
    // path() returns a copy, so the string passed on stays the same while moveToTopOfHistory
    // removes items and changes the box's text.
    if (readPuzzleFile(path(), FileWithoutPuzzle::ReadAsTextFormat))
        accept();
}

}  // namespace mirabon::ui

/*
 * Builds the dialog's controls and writes the board to the file named in the path box. OK runs
 * writeFile, which refuses an empty text, records the path in the history, asks about overwriting,
 * and only then writes and closes. Viewing and copying use the same text but work on the file
 * itself, not on the board. The path box and the chooser come from PathDialog.
 */
#include "ui/write_file_dialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QStyle>

#include "platform/file_system.h"
#include "platform/messages.h"
#include "puzzlefile/puzzle_text_file.h"
#include "support/textfile_to_clipboard.h"
#include "ui/controls.h"
#include "ui/fonts.h"

namespace mirabon::ui {

// The board is held by reference and read only when writeFile runs, so the file gets the board's
// state at that time. The board must outlive the dialog.
WriteFileDialog::WriteFileDialog(const Board& board, QWidget* parent) : PathDialog(parent), board_(board)
{
    setWindowTitle(QString::fromUtf8("ファイルへの書き出し"));
    setFont(TahomaFont(11));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    move(0, 0);
    resize(663, 163);

    fileGroup_ = new QGroupBox(QString::fromUtf8("出力ファイル"), this);
    fileGroup_->setObjectName("fileGroup");
    fileGroup_->setGeometry(23, 22, 616, 78);
    fileGroup_->setFont(MinchoFont(12));

    browseButton_ = MakeButton(fileGroup_, "browseButton", {13, 48, 42, 21}, QString::fromUtf8("参照"));

    QComboBox* pathBox = makePathBox(fileGroup_, QRect(13, 20, 592, 20));

    copyFileButton_ = MakeButton(fileGroup_, "copyFileButton", {335, 47, 242, 21},
                                 QString::fromUtf8("出力ファイルの中身をクリップボードにコピー"));
    copyFileButton_->setFont(PMinchoFont(12));

    viewButton_ =
        MakeButton(fileGroup_, "viewButton", {172, 47, 146, 21}, QString::fromUtf8("出力ファイルを見る"));

    okButton_ = MakeButton(this, "okButton", {109, 123, 75, 25}, "OK");
    okButton_->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    okButton_->setFont(PMinchoFont(13));
    okButton_->setDefault(true);

    cancelButton_ = MakeButton(this, "cancelButton", {202, 123, 92, 25}, QString::fromUtf8("キャンセル"));
    cancelButton_->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    cancelButton_->setFont(PMinchoFont(13));

    makeFileChooser({QString::fromUtf8("テキストファイル(*.TXT) (*.TXT)"),
                     QString::fromUtf8("すべてのファイル(*.*) (*)")});

    // Set once all six controls exist, since the button pointers are null until then.
    ChainTabOrder({browseButton_, pathBox, copyFileButton_, viewButton_, okButton_, cancelButton_});
    browseButton_->setFocus();

    connect(okButton_, &QPushButton::clicked, this, &WriteFileDialog::writeFile);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    connect(browseButton_, &QPushButton::clicked, this, &PathDialog::browse);
    connect(viewButton_, &QPushButton::clicked, this, &PathDialog::viewFile);
    connect(copyFileButton_, &QPushButton::clicked, this, &WriteFileDialog::copyFileToClipboard);
}

void WriteFileDialog::writeFile()
{
    const QString text = path();
    if (text.isEmpty()) {
        platform::MessageBox("出力ファイルを指定してください", "エラー", platform::MB_ICONERROR);
        pathBox().setFocus();
        return;
    }
    // Done before the question below, so a path refused with No still goes to the top of the
    // history.
    moveToTopOfHistory(text);
    const std::string filePath = PathBytes(text);
    // The question is put only when the file exists; No leaves the dialog open and the file as it
    // was.
    if (platform::FileExists(filePath) &&
        platform::MessageBox("ファイル\n" + filePath + "\nを上書きしてよろしいか？", "警告",
                             platform::MB_ICONWARNING | platform::MB_YESNO) == platform::IDNO)
        return;
    BoardToTextfile(filePath, board_);
    accept();
}

void WriteFileDialog::copyFileToClipboard()
{
    // Takes the file as it is on disk: board changes not yet written with OK are not in the copy.
    TextfileToClipboard(PathBytes(path()));
}

}  // namespace mirabon::ui

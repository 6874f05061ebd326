#include "ui/write_file_dialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QStyle>

#include "platform/file_system.h"
#include "platform/messages.h"
#include "puzzlefile/puzzle_text_file.h"
#include "support/textfile_to_clipboard.h"
#include "ui/fonts.h"

namespace mirabon::ui {

WriteFileDialog::WriteFileDialog(const TBoard& board, QWidget* parent) : PathDialog(parent), board_(board)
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

    browseButton_ = new QPushButton(QString::fromUtf8("参照"), fileGroup_);
    browseButton_->setObjectName("browseButton");
    browseButton_->setGeometry(13, 48, 42, 21);

    QComboBox* pathBox = makePathBox(fileGroup_, QRect(13, 20, 592, 20));

    copyFileButton_ =
        new QPushButton(QString::fromUtf8("出力ファイルの中身をクリップボードにコピー"), fileGroup_);
    copyFileButton_->setObjectName("copyFileButton");
    copyFileButton_->setGeometry(335, 47, 242, 21);
    copyFileButton_->setFont(PMinchoFont(12));

    viewButton_ = new QPushButton(QString::fromUtf8("出力ファイルを見る"), fileGroup_);
    viewButton_->setObjectName("viewButton");
    viewButton_->setGeometry(172, 47, 146, 21);

    okButton_ = new QPushButton("OK", this);
    okButton_->setObjectName("okButton");
    okButton_->setGeometry(109, 123, 75, 25);
    okButton_->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    okButton_->setFont(PMinchoFont(13));
    okButton_->setDefault(true);

    cancelButton_ = new QPushButton(QString::fromUtf8("キャンセル"), this);
    cancelButton_->setObjectName("cancelButton");
    cancelButton_->setGeometry(202, 123, 92, 25);
    cancelButton_->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    cancelButton_->setFont(PMinchoFont(13));

    makeFileChooser({QString::fromUtf8("テキストファイル(*.TXT) (*.TXT)"),
                     QString::fromUtf8("すべてのファイル(*.*) (*)")});

    setTabOrder(browseButton_, pathBox);
    setTabOrder(pathBox, copyFileButton_);
    setTabOrder(copyFileButton_, viewButton_);
    setTabOrder(viewButton_, okButton_);
    setTabOrder(okButton_, cancelButton_);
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
    moveToTopOfHistory(text);
    const std::string filePath = PathBytes(text);
    if (platform::FileExists(filePath) &&
        platform::MessageBox("ファイル\n" + filePath + "\nを上書きしてよろしいか？", "警告",
                             platform::MB_ICONWARNING | platform::MB_YESNO) == platform::IDNO)
        return;
    BoardToTextfile(filePath, board_);
    accept();
}

void WriteFileDialog::copyFileToClipboard()
{
    TextfileToClipboard(PathBytes(path()));
}

}  // namespace mirabon::ui

#include "ui/read_file_dialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QStyle>

#include "platform/messages.h"
#include "puzzlefile/puzzle_text_file.h"
#include "ui/fonts.h"
#include "ui/path_dialog.h"

namespace mirabon::ui {

ReadFileDialog::ReadFileDialog(TBoard& board, QWidget* parent) : PathDialog(parent), board_(board)
{
    setWindowTitle(QString::fromUtf8("ファイルからの読み込み"));
    setFont(PMinchoFont(13));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    move(0, 0);
    resize(663, 159);

    okButton_ = new QPushButton("OK", this);
    okButton_->setObjectName("okButton");
    okButton_->setGeometry(98, 110, 75, 25);
    okButton_->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    okButton_->setDefault(true);

    cancelButton_ = new QPushButton(QString::fromUtf8("キャンセル"), this);
    cancelButton_->setObjectName("cancelButton");
    cancelButton_->setGeometry(185, 110, 92, 25);
    cancelButton_->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));

    fileGroup_ = new QGroupBox(QString::fromUtf8("入力ファイル"), this);
    fileGroup_->setObjectName("fileGroup");
    fileGroup_->setGeometry(15, 8, 616, 78);
    fileGroup_->setFont(MinchoFont(12));

    viewButton_ = new QPushButton(QString::fromUtf8("入力ファイルを見る"), fileGroup_);
    viewButton_->setObjectName("viewButton");
    viewButton_->setGeometry(172, 48, 146, 21);

    browseButton_ = new QPushButton(QString::fromUtf8("参照"), fileGroup_);
    browseButton_->setObjectName("browseButton");
    browseButton_->setGeometry(13, 47, 42, 21);

    QComboBox* pathBox = makePathBox(fileGroup_, QRect(13, 21, 592, 20));
    makeFileChooser({QString::fromUtf8("テキストファイル (*.txt)")});

    setTabOrder(okButton_, cancelButton_);
    setTabOrder(cancelButton_, viewButton_);
    setTabOrder(viewButton_, browseButton_);
    setTabOrder(browseButton_, pathBox);
    okButton_->setFocus();

    connect(okButton_, &QPushButton::clicked, this, &ReadFileDialog::readFile);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    connect(browseButton_, &QPushButton::clicked, this, &PathDialog::browse);
    connect(viewButton_, &QPushButton::clicked, this, &PathDialog::viewFile);
}

void ReadFileDialog::readFile()
{
    const QString text = path();
    if (!TextfileToBoard(PathBytes(text), board_)) {
        platform::MessageBox("ファイルを開けません", "ファイルオープン　エラー", platform::MB_ICONWARNING);
        return;
    }
    moveToTopOfHistory(text);
    accept();
}

}  // namespace mirabon::ui

/*
 * Builds the read dialog and ties its buttons to their handlers. The path box's text is what the
 * handlers share: browsing fills it, viewing opens the file it names, and OK passes it to
 * TextfileToBoard. A successful read is what leads on to the history update and to closing.
 */
#include "ui/UReadFile.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QStyle>

#include "platform/messages.h"
#include "puzzlefile/puzzle_text_file.h"
#include "ui/fonts.h"
#include "ui/path_box.h"

namespace mirabon::ui {

// Starts null and is not set by the constructor, so it can't be used until the forms have been
// created.
TFReadFile* FReadFile = nullptr;

TFReadFile::TFReadFile(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromUtf8("ファイルからの読み込み"));
    setFont(PMinchoFont(13));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    move(0, 0);
    resize(663, 159);

    ButtonOK = new QPushButton("OK", this);
    ButtonOK->setObjectName("ButtonOK");
    ButtonOK->setGeometry(98, 110, 75, 25);
    ButtonOK->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    ButtonOK->setDefault(true);

    BitBtn2 = new QPushButton(QString::fromUtf8("キャンセル"), this);
    BitBtn2->setObjectName("BitBtn2");
    BitBtn2->setGeometry(185, 110, 92, 25);
    BitBtn2->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));

    InFileGroupBox = new QGroupBox(QString::fromUtf8("入力ファイル"), this);
    InFileGroupBox->setObjectName("InFileGroupBox");
    InFileGroupBox->setGeometry(15, 8, 616, 78);
    // Qt passes this font down to the controls inside the group that set none of their own.
    InFileGroupBox->setFont(MinchoFont(12));

    ButtonBrowseInFile = new QPushButton(QString::fromUtf8("入力ファイルを見る"), InFileGroupBox);
    ButtonBrowseInFile->setObjectName("ButtonBrowseInFile");
    ButtonBrowseInFile->setGeometry(172, 48, 146, 21);

    ButtonSelectInfile = new QPushButton(QString::fromUtf8("参照"), InFileGroupBox);
    ButtonSelectInfile->setObjectName("ButtonSelectInfile");
    ButtonSelectInfile->setGeometry(13, 47, 42, 21);

    InFilePath = new QComboBox(InFileGroupBox);
    InFilePath->setObjectName("InFilePath");
    InFilePath->setGeometry(13, 21, 592, 20);
    SetUpPathBox(*InFilePath);

    OpenDialog1 = MakeOpenFileChooser(this, {QString::fromUtf8("テキストファイル (*.txt)")});

    // Each call puts its second control right after its first, so the pairs must be chained in
    // this order.
    setTabOrder(ButtonOK, BitBtn2);
    setTabOrder(BitBtn2, ButtonBrowseInFile);
    setTabOrder(ButtonBrowseInFile, ButtonSelectInfile);
    setTabOrder(ButtonSelectInfile, InFilePath);
    // The dialog isn't shown yet; this records which control has the focus when it opens.
    ButtonOK->setFocus();

    // OK goes to a handler instead of straight to accept, because a failed read must keep the
    // dialog open.
    connect(ButtonOK, &QPushButton::clicked, this, &TFReadFile::ButtonOKClick);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButtonSelectInfile, &QPushButton::clicked, this, &TFReadFile::ButtonSelectInfileClick);
    connect(ButtonBrowseInFile, &QPushButton::clicked, this, &TFReadFile::ButtonBrowseInFileClick);
}

void TFReadFile::ButtonOKClick()
{
    const QString path = InFilePath->currentText();
    if (!TextfileToBoard(PathBytes(path))) {
        platform::MessageBox("ファイルを開けません", "ファイルオープン　エラー", platform::MB_ICONWARNING);
        return;
    }
    // Reached after a successful read, so a path that can't be read never enters the history from
    // here.
    UpdatePathHistory(*InFilePath, path);
    accept();
}

void TFReadFile::ButtonSelectInfileClick()
{
    ChooseFileInto(*InFilePath, *OpenDialog1);
}

void TFReadFile::ButtonBrowseInFileClick()
{
    ViewFileOf(*InFilePath);
}

}  // namespace mirabon::ui

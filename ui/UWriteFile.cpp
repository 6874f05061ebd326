/*
 * Builds the write dialog and ties its buttons to their handlers, which share the path box's text.
 * OK checks that text, records it in the history, asks about an existing file, then hands the path
 * to BoardToTextfile and closes. The view and clipboard buttons work on the named file as it is on
 * disk and do not write the Board first.
 */
#include "ui/UWriteFile.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QStyle>

#include "platform/file_system.h"
#include "platform/messages.h"
#include "puzzlefile/puzzle_text_file.h"
#include "support/textfile_to_clipboard.h"
#include "ui/fonts.h"
#include "ui/path_box.h"

namespace mirabon::ui {

// Null until the forms are created; the constructor leaves it alone.
TFWriteFile* FWriteFile = nullptr;

TFWriteFile::TFWriteFile(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromUtf8("ファイルへの書き出し"));
    // The dialog's own font; the group box and the two bottom buttons replace it with theirs.
    setFont(TahomaFont(11));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    move(0, 0);
    resize(663, 163);

    OutfileGroupBox = new QGroupBox(QString::fromUtf8("出力ファイル"), this);
    OutfileGroupBox->setObjectName("OutfileGroupBox");
    OutfileGroupBox->setGeometry(23, 22, 616, 78);
    OutfileGroupBox->setFont(MinchoFont(12));

    ButtonSelectOutfile = new QPushButton(QString::fromUtf8("参照"), OutfileGroupBox);
    ButtonSelectOutfile->setObjectName("ButtonSelectOutfile");
    ButtonSelectOutfile->setGeometry(13, 48, 42, 21);

    OutFilePath = new QComboBox(OutfileGroupBox);
    OutFilePath->setObjectName("OutFilePath");
    OutFilePath->setGeometry(13, 20, 592, 20);
    SetUpPathBox(*OutFilePath);

    ButtonOutfileToClipboard =
        new QPushButton(QString::fromUtf8("出力ファイルの中身をクリップボードにコピー"), OutfileGroupBox);
    ButtonOutfileToClipboard->setObjectName("ButtonOutfileToClipboard");
    ButtonOutfileToClipboard->setGeometry(335, 47, 242, 21);
    ButtonOutfileToClipboard->setFont(PMinchoFont(12));

    ButtonBrowseOutFile = new QPushButton(QString::fromUtf8("出力ファイルを見る"), OutfileGroupBox);
    ButtonBrowseOutFile->setObjectName("ButtonBrowseOutFile");
    ButtonBrowseOutFile->setGeometry(172, 47, 146, 21);

    BitBtn1 = new QPushButton("OK", this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setGeometry(109, 123, 75, 25);
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    BitBtn1->setFont(PMinchoFont(13));
    BitBtn1->setDefault(true);

    BitBtn2 = new QPushButton(QString::fromUtf8("キャンセル"), this);
    BitBtn2->setObjectName("BitBtn2");
    BitBtn2->setGeometry(202, 123, 92, 25);
    BitBtn2->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    BitBtn2->setFont(PMinchoFont(13));

    // A chooser for opening files serves to pick the output too. A new file's name can be typed
    // into the path box instead.
    OpenDialog2 = MakeOpenFileChooser(this, {QString::fromUtf8("テキストファイル(*.TXT) (*.TXT)"),
                                             QString::fromUtf8("すべてのファイル(*.*) (*)")});

    setTabOrder(ButtonSelectOutfile, OutFilePath);
    setTabOrder(OutFilePath, ButtonOutfileToClipboard);
    setTabOrder(ButtonOutfileToClipboard, ButtonBrowseOutFile);
    setTabOrder(ButtonBrowseOutFile, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    // The focus starts on the browse button, while OK is the default button.
    ButtonSelectOutfile->setFocus();

    connect(BitBtn1, &QPushButton::clicked, this, &TFWriteFile::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButtonSelectOutfile, &QPushButton::clicked, this, &TFWriteFile::ButtonSelectOutfileClick);
    connect(ButtonBrowseOutFile, &QPushButton::clicked, this, &TFWriteFile::ButtonBrowseOutFileClick);
    connect(ButtonOutfileToClipboard, &QPushButton::clicked, this,
            &TFWriteFile::ButtonOutfileToClipboardClick);
}

void TFWriteFile::BitBtn1Click()
{
    const QString text = OutFilePath->currentText();
    // Checked before anything else, so an empty text neither enters the history nor reaches the
    // writer.
    if (text.isEmpty()) {
        platform::MessageBox("出力ファイルを指定してください", "エラー", platform::MB_ICONERROR);
        OutFilePath->setFocus();
        return;
    }
    // Done before the overwrite question, so the path stays in the history even when the answer is
    // No. The read dialog differs: it updates its history after success.
    UpdatePathHistory(*OutFilePath, text);
    const std::string path = PathBytes(text);
    // The && keeps the question from appearing for a new file. On No the return skips accept, so
    // the dialog stays open with the path still in the box.
    if (platform::FileExists(path) &&
        platform::MessageBox("ファイル\n" + path + "\nを上書きしてよろしいか？", "警告",
                             platform::MB_ICONWARNING | platform::MB_YESNO) == platform::IDNO)
        return;
    // No result is examined here, so a failure that the writer has reported still closes the
    // dialog.
    BoardToTextfile(path);
    accept();
}

void TFWriteFile::ButtonSelectOutfileClick()
{
    ChooseFileInto(*OutFilePath, *OpenDialog2);
}

void TFWriteFile::ButtonBrowseOutFileClick()
{
    ViewFileOf(*OutFilePath);
}

void TFWriteFile::ButtonOutfileToClipboardClick()
{
    // Copies what the file holds now; changes made to the Board since the last write are not in
    // it.
    TextfileToClipboard(PathBytes(OutFilePath->currentText()));
}

}  // namespace mirabon::ui

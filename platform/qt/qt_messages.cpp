#include "platform/qt/qt_messages.h"

#include <QApplication>
#include <QMessageBox>

namespace mirabon::platform {

namespace {

constexpr int kIconMask = 0xF0;
constexpr int kButtonMask = 0x0F;

QMessageBox::Icon IconFor(int flags)
{
    switch (flags & kIconMask) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case 0x20:
        return QMessageBox::Question;
    case 0x40:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

int RunBox(QMessageBox::Icon icon, const std::string& caption, const std::string& text,
           QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, QString::fromStdString(caption), QString::fromStdString(text), buttons,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    return box.exec();
}

}  // namespace

void QtMessageHandler::ShowMessage(const std::string& text)
{
    RunBox(QMessageBox::NoIcon, kApplicationTitle, text, QMessageBox::Ok);
}

int QtMessageHandler::MessageBox(const std::string& text, const std::string& caption, int flags)
{
    if ((flags & kButtonMask) == MB_YESNO) {
        const int answer = RunBox(IconFor(flags), caption, text, QMessageBox::Yes | QMessageBox::No);
        return answer == QMessageBox::Yes ? IDYES : IDNO;
    }
    RunBox(IconFor(flags), caption, text, QMessageBox::Ok);
    return IDOK;
}

void ShowErrorBox(const std::string& text)
{
    RunBox(QMessageBox::Critical, kApplicationTitle, text, QMessageBox::Ok);
}

}  // namespace mirabon::platform

#include "platform/qt/qt_messages.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QScreen>
#include <QSpacerItem>

#include <algorithm>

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

// Room beside the caption for the title bar's icon and buttons.
constexpr int kTitleBarButtonsWidth = 160;
// QMessageBox wraps its text to at most this width, or half the screen.
constexpr int kWidestText = 500;

// A line wider than the box can be (a long path) gets a break opportunity
// after every character: word wrap alone would cut it off.
QString Breakable(const QString& text, const QFontMetrics& metrics, int widest)
{
    QStringList lines = text.split('\n');
    for (QString& line : lines) {
        if (metrics.horizontalAdvance(line) <= widest)
            continue;
        QString broken;
        for (const QChar c : line) {
            broken += c;
            if (!c.isHighSurrogate())
                broken += QChar(0x200B);  // zero width space
        }
        line = broken;
    }
    return lines.join('\n');
}

int RunBox(QMessageBox::Icon icon, const std::string& caption, const std::string& text,
           QMessageBox::StandardButtons buttons)
{
    QWidget* parent = QApplication::activeWindow();
    QMessageBox box(icon, QString::fromStdString(caption), {}, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const int widest = screen ? std::min(kWidestText, screen->availableGeometry().width() / 2) : kWidestText;
    box.setText(Breakable(QString::fromStdString(text), box.fontMetrics(), widest));
    // The window manager elides a caption wider than the box.
    const int captionWidth = QFontMetrics(QApplication::font()).horizontalAdvance(box.windowTitle());
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(captionWidth + kTitleBarButtonsWidth, 0, QSizePolicy::Minimum,
                                      QSizePolicy::Expanding),
                      grid->rowCount(), 0, 1, grid->columnCount());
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

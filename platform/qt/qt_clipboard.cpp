/*
 * Offers the desktop clipboard as a session: Empty and SetText work only between a successful Open
 * and its Close. The open_ flag is this object's own bookkeeping, and each step but Close and
 * Sleep looks the clipboard up anew through ApplicationClipboard.
 */
#include "platform/qt/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QThread>

#include <memory>

namespace mirabon::platform {

namespace {

QClipboard* ApplicationClipboard()
{
    // The cast also gives null for a plain QCoreApplication, which has no clipboard.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return nullptr;
    if (QThread::currentThread() != QCoreApplication::instance()->thread())
        return nullptr;
    return QGuiApplication::clipboard();
}

}  // namespace

bool QtClipboard::Open()
{
    // Sessions do not nest: a second Open fails until Close.
    if (open_ || !ApplicationClipboard())
        return false;
    open_ = true;
    return true;
}

bool QtClipboard::Empty()
{
    QClipboard* clipboard = ApplicationClipboard();
    if (!open_ || !clipboard)
        return false;
    clipboard->clear(QClipboard::Clipboard);
    return true;
}

bool QtClipboard::SetText(std::string_view bytes)
{
    QClipboard* clipboard = ApplicationClipboard();
    if (!open_ || !clipboard)
        return false;
    auto mime = std::make_unique<QMimeData>();
    mime->setText(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())));
    // The clipboard takes ownership of the data, hence release().
    clipboard->setMimeData(mime.release(), QClipboard::Clipboard);
    return true;
}

bool QtClipboard::Close()
{
    if (!open_)
        return false;
    open_ = false;
    return true;
}

void QtClipboard::Sleep(unsigned milliseconds)
{
    QThread::msleep(milliseconds);
}

}  // namespace mirabon::platform

/*
 * Carries an open, empty, set, close sequence over to Qt's clipboard. Qt has no such session, so
 * open_ records it: emptying and setting fail unless OpenClipboard succeeded first, and a second
 * open fails until CloseClipboard.
 */
#include "support/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QThread>

#include <memory>
#include <string_view>

namespace mirabon {

namespace {

QClipboard* ApplicationClipboard()
{
    // The cast also gives null when there is no application object at all, so the thread test
    // below can dereference it.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return nullptr;
    if (QThread::currentThread() != QCoreApplication::instance()->thread())
        return nullptr;
    return QGuiApplication::clipboard();
}

}  // namespace

bool QtClipboardSystem::OpenClipboard()
{
    if (open_ || !ApplicationClipboard())
        return false;
    open_ = true;
    return true;
}

bool QtClipboardSystem::EmptyClipboard()
{
    QClipboard* clipboard = ApplicationClipboard();
    if (!open_ || !clipboard)
        return false;
    clipboard->clear(QClipboard::Clipboard);
    return true;
}

platform::MemoryHandle QtClipboardSystem::SetClipboardData(unsigned format, platform::MemoryHandle block)
{
    QClipboard* clipboard = ApplicationClipboard();
    // On a null return the block has not been freed and is still the caller's.
    if (!open_ || !clipboard || format != platform::CF_TEXT || !Memory().IsLive(block) ||
        Memory().LockCount(block) != 0)
        return nullptr;
    std::string_view bytes = Memory().Bytes(block);
    // Without a NUL, find gives npos and the whole block is kept.
    bytes = bytes.substr(0, bytes.find('\0'));
    auto mime = std::make_unique<QMimeData>();
    mime->setText(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())));
    clipboard->setMimeData(mime.release(), QClipboard::Clipboard);
    // The QString holds its own copy by now. The returned handle only signals success; its block
    // is gone.
    Memory().Free(block);
    return block;
}

bool QtClipboardSystem::CloseClipboard()
{
    if (!open_)
        return false;
    open_ = false;
    return true;
}

void QtClipboardSystem::Sleep(unsigned milliseconds)
{
    QThread::msleep(milliseconds);
}

}  // namespace mirabon

#include "platform/qt/desktop.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace mirabon::platform {

bool OpenDocument(const std::string& path)
{
    if (path.empty())
        return false;
    const QString name = QFile::decodeName(QByteArray::fromStdString(path));
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(name).absoluteFilePath()));
}

}  // namespace mirabon::platform

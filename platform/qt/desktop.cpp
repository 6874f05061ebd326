#include "platform/qt/desktop.h"

#include <unistd.h>

#include <QByteArray>
#include <QDesktopServices>
#include <QUrl>

#include <memory>

#include "platform/file_system.h"
#include "platform/messages.h"

namespace mirabon::platform {

bool OpenDocument(const std::string& path)
{
    if (path.empty())
        return false;
    std::string absolute = path;
    if (absolute.front() != '/') {
        std::unique_ptr<char, decltype(&std::free)> directory(::getcwd(nullptr, 0), &std::free);
        if (!directory)
            return false;
        absolute = std::string(directory.get()) + "/" + path;
    }
    // Built from the bytes, percent-encoded, so a name that is not UTF-8
    // reaches the desktop as the very same bytes.
    const QByteArray encoded = "file://" + QByteArray::fromStdString(absolute).toPercentEncoding("/");
    return QDesktopServices::openUrl(QUrl::fromEncoded(encoded, QUrl::StrictMode));
}

bool ShowDocument(const std::string& path)
{
    const int fd = OpenRegularFileForReading(path);
    if (fd >= 0)
        ::close(fd);
    if (fd >= 0 && OpenDocument(path))
        return true;
    MessageBox("ファイル\n" + path + "\nを開けません", "エラー", MB_ICONERROR);
    return false;
}

}  // namespace mirabon::platform

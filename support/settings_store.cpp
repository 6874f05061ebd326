#include "support/settings_store.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QVariant>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/write_signals.h"

namespace mirabon {

namespace {

namespace names = settings_names;

// The placement values in the order they are read.
struct PlacementValue {
    const char* Name;
    std::optional<int> WindowPlacement::*Member;
};
constexpr std::array<PlacementValue, 5> kPlacementValues{{
    {names::kTop, &WindowPlacement::Top},
    {names::kLeft, &WindowPlacement::Left},
    {names::kWidth, &WindowPlacement::Width},
    {names::kHeight, &WindowPlacement::Height},
    {names::kWindowState, &WindowPlacement::WindowState},
}};

constexpr int kLastWindowState = 2;  // maximised

QString Key(const std::string& name)
{
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

QString SettingsFileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + '/' +
           QLatin1String(kSettingsOrganization) + '/' + QLatin1String(kSettingsApplication) +
           QLatin1String(".conf");
}

// A string, or the bytes themselves when they are not UTF-8 (QString could
// not give them back).
QVariant StringValue(const std::string& text)
{
    const QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
    const QString decoded = QString::fromUtf8(bytes);
    if (decoded.toUtf8() == bytes)
        return decoded;
    return bytes;
}

// A missing value reads as empty; false when the value is not a string.
bool ReadString(const QSettings& settings, const std::string& name, std::string& text)
{
    const QVariant value = settings.value(Key(name));
    QByteArray bytes;
    if (!value.isValid()) {
        // missing: empty
    } else if (value.typeId() == QMetaType::QString) {
        bytes = value.toString().toUtf8();
    } else if (value.typeId() == QMetaType::QByteArray) {
        bytes = value.toByteArray();
    } else {
        return false;
    }
    text.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return true;
}

// INI keeps no types: an integer comes back as its decimal text.
std::optional<int> ReadInteger(const QSettings& settings, const std::string& name)
{
    const QVariant value = settings.value(Key(name));
    bool ok = false;
    int number = 0;
    if (value.typeId() == QMetaType::Int) {
        number = value.toInt(&ok);
    } else if (value.typeId() == QMetaType::QString) {
        number = value.toString().toInt(&ok, 10);
    }
    return ok ? std::optional<int>(number) : std::nullopt;
}

// Appends the history values present and not empty; false at a value that
// is not a string (its name in badName).
bool ReadHistory(const QSettings& settings, const char* format, std::vector<std::string>& history,
                 std::string& badName)
{
    for (int index = 0; index < kStoredHistoryLength; ++index) {
        const std::string name = HistoryValueName(format, index);
        std::string path;
        if (!ReadString(settings, name, path)) {
            badName = name;
            return false;
        }
        if (!path.empty())
            history.push_back(std::move(path));
    }
    return true;
}

void ReadPlacement(const QSettings& settings, WindowPlacement& placement)
{
    for (const PlacementValue& value : kPlacementValues) {
        const std::optional<int> number = ReadInteger(settings, value.Name);
        if (!number)
            break;
        placement.*value.Member = number;
    }
    if (placement.Top && *placement.Top < 0)
        placement.Top = 0;
    if (placement.Left && *placement.Left < 0)
        placement.Left = 0;
    if (placement.WindowState && (*placement.WindowState < 0 || *placement.WindowState > kLastWindowState))
        placement.WindowState.reset();
}

// The first 20 entries; the names past the list's end are not written.
void WriteHistory(QSettings& settings, const char* format, const std::vector<std::string>& history)
{
    for (std::size_t index = 0; index < history.size() && index < kStoredHistoryLength; ++index)
        settings.setValue(Key(HistoryValueName(format, static_cast<int>(index))),
                          StringValue(history[index]));
}

struct FileIdentity {
    bool Exists = false;
    dev_t Device = 0;
    ino_t Inode = 0;
};

FileIdentity IdentityOf(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return {};
    return {true, info.st_dev, info.st_ino};
}

// QSettings writes a complete temporary file and renames it over the old
// one, so a successful write leaves a file that is not the old one (both
// existed at once, so the new one cannot have the old one's inode).
bool IsReplacement(const FileIdentity& before, const FileIdentity& after)
{
    return after.Exists && (!before.Exists || after.Device != before.Device || after.Inode != before.Inode);
}

// Keeps other instances' saves out until it goes. QSettings locks only its
// final write: it removes the keys it read when it opened the file, so a
// save by another instance in between would leave that save's extra keys
// (the tail of a longer history) in the file. The lock is on the settings
// directory, so no file of its own is left behind, and the kernel drops it
// with a killed process. A peer that keeps it too long (stopped in a
// debugger) is waited for a few seconds only; the save then goes ahead
// without it.
class SaveLock {
public:
    explicit SaveLock(const QString& directory)
        : descriptor_(::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        using namespace std::chrono_literals;
        const auto giveUp = std::chrono::steady_clock::now() + 3s;
        while (descriptor_ >= 0 && !held_) {
            held_ = ::flock(descriptor_, LOCK_EX | LOCK_NB) == 0;
            if (held_ || (errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= giveUp)
                break;
            std::this_thread::sleep_for(2ms);
        }
    }
    ~SaveLock()
    {
        if (descriptor_ >= 0)
            ::close(descriptor_);
    }
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;

    bool IsHeld() const { return held_; }

private:
    int descriptor_;
    bool held_ = false;
};

// QSettings' own lock file beside the settings file. Every instance that
// writes takes the SaveLock first, so while it is held such a file can only
// be left by an instance killed in the middle of a save; QSettings would
// wait half a minute for it to grow old (a lock file that its writer did
// not live to fill in names no process it could check).
void RemoveLeftQSettingsLock(const QString& settingsFileName)
{
    QLockFile(settingsFileName + QLatin1String(".lock")).removeStaleLockFile();
}

SettingsStatus Failure(std::string message)
{
    return {false, std::move(message)};
}

}  // namespace

std::string HistoryValueName(const char* format, int index)
{
    char name[32];
    std::snprintf(name, sizeof name, format, index);
    return name;
}

std::string SettingsFilePath()
{
    return QFile::encodeName(SettingsFileName()).toStdString();
}

bool OpenSettingsKey(std::unique_ptr<QSettings>& settings, const std::string& subKey, bool canCreate)
{
    settings.reset();
    const QString fileName = SettingsFileName();
    const QFileInfo file(fileName);
    // QSettings would open a FIFO and wait for a writer.
    if (file.exists() && !file.isFile())
        return false;
    // QSettings would read all of it, however large, before its first value.
    if (file.exists() && file.size() > kLargestSettingsFile && !(canCreate && QFile::remove(fileName)))
        return false;
    const bool opened = canCreate ? QDir().mkpath(file.absolutePath()) : file.exists();
    settings = std::make_unique<QSettings>(fileName, QSettings::IniFormat);
    if (!subKey.empty())
        settings->beginGroup(QString::fromUtf8(subKey.data(), static_cast<qsizetype>(subKey.size())));
    return opened;
}

SettingsStatus ReadSettingsStore(SettingsValues& values)
{
    const QFileInfo file(SettingsFileName());
    if (file.exists() && (!file.isFile() || !QFile(file.filePath()).open(QIODevice::ReadOnly)))
        return Failure("設定ファイル\n" + SettingsFilePath() + "\nを読み込めません");
    std::unique_ptr<QSettings> settings;
    OpenSettingsKey(settings, {}, false);
    if (!settings)
        return {};

    std::string badName;
    if (!ReadString(*settings, names::kInFilePath, values.InFilePath))
        badName = names::kInFilePath;
    else if (!ReadString(*settings, names::kOutFilePath, values.OutFilePath))
        badName = names::kOutFilePath;
    else if (ReadHistory(*settings, names::kInfileHistory, values.InfileHistory, badName) &&
             ReadHistory(*settings, names::kOutfileHistory, values.OutfileHistory, badName))
        ReadPlacement(*settings, values.Placement);
    if (!badName.empty())
        return Failure("設定ファイル\n" + SettingsFilePath() + "\nの値 \"" + badName +
                       "\" が文字列ではありません");
    return {};
}

SettingsStatus WriteSettingsStore(const SettingsValues& values)
{
    // A file size limit below the file's size fails the save like a full disk.
    const platform::WriteSignalsHeld held;
    const QString fileName = SettingsFileName();
    const QString directory = QFileInfo(fileName).absolutePath();
    QDir().mkpath(directory);
    const SaveLock lock(directory);
    if (lock.IsHeld())
        RemoveLeftQSettingsLock(fileName);
    std::unique_ptr<QSettings> settings;
    OpenSettingsKey(settings, {}, true);
    if (settings) {
        // The file gets exactly the values below: history names past a
        // list's end and placement values not given go, and whatever else a
        // damaged file held is dropped rather than written back.
        settings->clear();
        // Once it has read a file it could not parse, QSettings reports
        // FormatError for good, even for a write that failed; the write then
        // shows by the file having been replaced.
        const bool unparsable = settings->status() == QSettings::FormatError;
        const std::string path = SettingsFilePath();
        const FileIdentity before = IdentityOf(path);
        settings->setValue(Key(names::kInFilePath), StringValue(values.InFilePath));
        settings->setValue(Key(names::kOutFilePath), StringValue(values.OutFilePath));
        WriteHistory(*settings, names::kInfileHistory, values.InfileHistory);
        WriteHistory(*settings, names::kOutfileHistory, values.OutfileHistory);
        for (const PlacementValue& value : kPlacementValues) {
            if (const std::optional<int>& number = values.Placement.*value.Member)
                settings->setValue(Key(value.Name), *number);
        }
        settings->sync();
        const bool written =
            unparsable ? IsReplacement(before, IdentityOf(path)) : settings->status() == QSettings::NoError;
        if (written)
            return {};
    }
    return Failure("設定ファイル\n" + SettingsFilePath() + "\nに書き込めません");
}

}  // namespace mirabon

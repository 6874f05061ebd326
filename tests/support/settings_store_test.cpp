// The settings store over real INI files in a temporary XDG_CONFIG_HOME:
// the reading rules (gaps in the histories, the guarded placement group,
// the clamp, wrong types, corrupt files), the writing rules (20 history
// names written or removed, integers as integers) and write failures.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QSettings>
#include <QString>
#include <QStringList>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "support/settings_store.h"

namespace mirabon {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

std::vector<std::string> Paths(const char* prefix, int count)
{
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i)
        paths.push_back(prefix + std::to_string(i) + ".txt");
    return paths;
}

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            oldConfigHome_ = old;
        PointConfigHomeAt(dir.Path().string());
    }
    void TearDown() override
    {
        if (oldConfigHome_)
            ::setenv("XDG_CONFIG_HOME", oldConfigHome_->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }

    void PointConfigHomeAt(const std::string& path)
    {
        configHome_ = path;
        ::setenv("XDG_CONFIG_HOME", path.c_str(), 1);
    }

    // A config home of its own for each case of a table: QSettings keeps
    // what it parsed per file name and trusts it while the file's size and
    // time look unchanged, which a quick rewrite can fake.
    void FreshConfigHome()
    {
        const fs::path home = dir.Path() / ("home" + std::to_string(homes_++));
        fs::create_directory(home);
        PointConfigHomeAt(home.string());
    }

    std::string SettingsDir() const { return configHome_ + "/Ostrelle"; }
    std::string SettingsFile() const { return SettingsDir() + "/Mirabon.conf"; }

    void WriteSettingsFile(const std::string& content) const
    {
        fs::create_directories(SettingsDir());
        WriteBytes(SettingsFile(), content);
    }

    // The names stored in the file, read by a QSettings of the test's own on
    // a copy (QSettings caches what it parsed per file name).
    std::set<std::string> StoredNames(QSettings::Status* status = nullptr) const
    {
        const std::string copy = dir.File("copy-" + std::to_string(copies_++) + ".conf");
        fs::copy_file(SettingsFile(), copy);
        const QSettings settings(QString::fromStdString(copy), QSettings::IniFormat);
        if (status)
            *status = settings.status();
        std::set<std::string> names;
        for (const QString& key : settings.allKeys())
            names.insert(key.toStdString());
        return names;
    }

    QVariant StoredValue(const std::string& name) const
    {
        const QSettings settings(QString::fromStdString(SettingsFile()), QSettings::IniFormat);
        return settings.value(QString::fromStdString(name));
    }

    static SettingsValues Load()
    {
        SettingsValues values;
        const SettingsStatus status = ReadSettingsStore(values);
        EXPECT_TRUE(status.Ok) << status.Message;
        return values;
    }

    static void Save(const SettingsValues& values)
    {
        const SettingsStatus status = WriteSettingsStore(values);
        ASSERT_TRUE(status.Ok) << status.Message;
    }

    TempDir dir;

private:
    std::optional<std::string> oldConfigHome_;
    std::string configHome_;
    int homes_ = 0;
    mutable int copies_ = 0;
};

void ExpectPlacement(const WindowPlacement& actual, const WindowPlacement& expected)
{
    EXPECT_EQ(actual.Top, expected.Top);
    EXPECT_EQ(actual.Left, expected.Left);
    EXPECT_EQ(actual.Width, expected.Width);
    EXPECT_EQ(actual.Height, expected.Height);
    EXPECT_EQ(actual.WindowState, expected.WindowState);
}

void ExpectValues(const SettingsValues& actual, const SettingsValues& expected)
{
    EXPECT_EQ(actual.InFilePath, expected.InFilePath);
    EXPECT_EQ(actual.OutFilePath, expected.OutFilePath);
    EXPECT_EQ(actual.InfileHistory, expected.InfileHistory);
    EXPECT_EQ(actual.OutfileHistory, expected.OutfileHistory);
    ExpectPlacement(actual.Placement, expected.Placement);
}

TEST_F(SettingsStoreTest, fileLivesUnderXdgConfigHome)
{
    EXPECT_EQ(SettingsFilePath(), SettingsFile());
    Save({});
    EXPECT_EQ(ReadBytes(SettingsFile()).rfind("[General]\n", 0), 0u);
    EXPECT_EQ(fs::directory_entry(SettingsFile()).is_regular_file(), true);
}

struct LoadCase {
    const char* name;
    std::optional<std::string> file;  // no file at all when unset
    SettingsValues expected;
};

// Missing values read as empty, histories skip gaps, and the placement group
// stops at its first missing or non-integer value.
TEST_F(SettingsStoreTest, loadsWhatIsStored)
{
    const std::vector<LoadCase> cases = {
        {"no settings file", std::nullopt, {}},
        {"empty file", "", {}},
        {"texts",
         "[General]\nFReadFile-%3EInFilePath=/home/u/in.txt\nFWriteFile-%3EOutFilePath=/home/u/out.txt\n",
         {"/home/u/in.txt", "/home/u/out.txt", {}, {}, {}}},
        {"Top and Left only", "[General]\nTop=10\nLeft=20\n", {.Placement = {10, 20, {}, {}, {}}}},
        {"negative Top and Left",
         "[General]\nTop=-4\nLeft=-8\nWidth=605\nHeight=635\nWindowState=0\n",
         {.Placement = {0, 0, 605, 635, 0}}},
        {"negative Top with Left missing",
         "[General]\nTop=-4\nWidth=605\n",
         {.Placement = {0, {}, {}, {}, {}}}},
        {"Top missing", "[General]\nLeft=2\nWidth=3\nHeight=4\nWindowState=1\n", {}},
        {"Width not a number",
         "[General]\nTop=1\nLeft=2\nWidth=wide\nHeight=4\nWindowState=2\n",
         {.Placement = {1, 2, {}, {}, {}}}},
        {"Height out of 32 bits",
         "[General]\nTop=1\nLeft=2\nWidth=3\nHeight=4294967296\n",
         {.Placement = {1, 2, 3, {}, {}}}},
        {"Left is a list", "[General]\nTop=1\nLeft=2, 3\nWidth=3\n", {.Placement = {1, {}, {}, {}, {}}}},
        {"maximised",
         "[General]\nTop=30\nLeft=40\nWidth=605\nHeight=635\nWindowState=2\n",
         {.Placement = {30, 40, 605, 635, 2}}},
        {"WindowState above 2",
         "[General]\nTop=30\nLeft=40\nWidth=605\nHeight=635\nWindowState=3\n",
         {.Placement = {30, 40, 605, 635, {}}}},
        {"WindowState below 0",
         "[General]\nTop=30\nLeft=40\nWidth=605\nHeight=635\nWindowState=-1\n",
         {.Placement = {30, 40, 605, 635, {}}}},
        {"history with gaps",
         "[General]\nInfileHistory00=/a\nInfileHistory01=/b\nInfileHistory02=\nInfileHistory04=/e\n"
         "InfileHistory20=/not-read\nOutfileHistory19=\"/z, quoted\"\n",
         {.InfileHistory = {"/a", "/b", "/e"}, .OutfileHistory = {"/z, quoted"}}},
        {"corrupt file",
         "\xff\xfe[[[\0\x01garbage\n=\n[General\nno equals sign\n[General]\nTop=7\n"s,
         {.Placement = {7, {}, {}, {}, {}}}},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        FreshConfigHome();
        if (c.file)
            WriteSettingsFile(*c.file);
        ExpectValues(Load(), c.expected);
    }
}

// A text or history value that is not a string ends the load there: what
// came before it stays, the placement is not read, and the message names the
// file and the value.
TEST_F(SettingsStoreTest, valueOfAnotherTypeEndsTheLoad)
{
    const struct {
        const char* name;
        std::string file;
        std::string badValue;
        SettingsValues expected;
    } cases[] = {
        {"history entry is a list",
         "[General]\nFReadFile-%3EInFilePath=/in\nInfileHistory00=/a\nInfileHistory01=/b, /c\n"
         "InfileHistory02=/d\nOutfileHistory00=/o\nTop=5\n",
         "InfileHistory01",
         {.InFilePath = "/in", .InfileHistory = {"/a"}}},
        {"output text is a number variant",
         "[General]\nFReadFile-%3EInFilePath=/in\nFWriteFile-%3EOutFilePath=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\n"
         "InfileHistory00=/a\nTop=5\n",
         "FWriteFile->OutFilePath",
         {.InFilePath = "/in"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FreshConfigHome();
        WriteSettingsFile(c.file);
        SettingsValues values;
        const SettingsStatus status = ReadSettingsStore(values);
        EXPECT_FALSE(status.Ok);
        EXPECT_NE(status.Message.find(SettingsFile()), std::string::npos) << status.Message;
        EXPECT_NE(status.Message.find("\"" + c.badValue + "\""), std::string::npos) << status.Message;
        ExpectValues(values, c.expected);
    }
}

// The settings path taken by something that is not a file (a FIFO, which
// would otherwise wait for a writer, or a folder) is reported at once as a
// file that cannot be read, with every value missing, and cannot be written.
TEST_F(SettingsStoreTest, settingsPathThatIsNotAFile)
{
    fs::create_directories(SettingsDir());
    for (const bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "FIFO" : "folder");
        fs::remove(SettingsFile());
        if (fifo)
            ASSERT_EQ(::mkfifo(SettingsFile().c_str(), 0600), 0);
        else
            fs::create_directory(SettingsFile());
        SettingsValues values;
        const SettingsStatus status = ReadSettingsStore(values);
        EXPECT_FALSE(status.Ok);
        EXPECT_EQ(status.Message, "設定ファイル\n" + SettingsFile() + "\nを読み込めません");
        ExpectValues(values, {});
        EXPECT_FALSE(WriteSettingsStore({}).Ok);
    }
}

// A first save with nothing used: the two texts as empty strings, no history
// names, and the placement as plain integers.
TEST_F(SettingsStoreTest, firstSaveWritesTextsAndPlacement)
{
    Save({.Placement = {0, 0, 605, 635, 0}});

    EXPECT_EQ(StoredNames(), (std::set<std::string>{"FReadFile->InFilePath", "FWriteFile->OutFilePath", "Top",
                                                    "Left", "Width", "Height", "WindowState"}));
    EXPECT_EQ(StoredValue("FReadFile->InFilePath").typeId(), QMetaType::QString);
    EXPECT_EQ(StoredValue("FReadFile->InFilePath").toString(), "");
    const std::string text = ReadBytes(SettingsFile());
    EXPECT_NE(text.find("\nWidth=605\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nWindowState=0\n"), std::string::npos) << text;
    ExpectValues(Load(), {.Placement = {0, 0, 605, 635, 0}});
}

// Only the first 20 entries of a list are kept; a shorter list removes the
// names past its end, and an empty one removes all 20.
TEST_F(SettingsStoreTest, historiesKeepTwentyAndRemoveTheRest)
{
    Save({.InfileHistory = Paths("/in", 25), .OutfileHistory = Paths("/out", 10)});
    EXPECT_EQ(StoredValue("InfileHistory19").toString(), "/in19.txt");
    EXPECT_FALSE(StoredValue("InfileHistory20").isValid());
    SettingsValues loaded = Load();
    EXPECT_EQ(loaded.InfileHistory, Paths("/in", 20));
    EXPECT_EQ(loaded.OutfileHistory, Paths("/out", 10));

    Save({.InfileHistory = {}, .OutfileHistory = Paths("/new", 3)});
    std::set<std::string> expected = {"FReadFile->InFilePath", "FWriteFile->OutFilePath", "OutfileHistory00",
                                      "OutfileHistory01", "OutfileHistory02"};
    EXPECT_EQ(StoredNames(), expected);
    loaded = Load();
    EXPECT_TRUE(loaded.InfileHistory.empty());
    EXPECT_EQ(loaded.OutfileHistory, Paths("/new", 3));
}

// Paths are bytes: UTF-8 paths are stored as readable strings, anything else
// as a byte array, and all come back unchanged.
TEST_F(SettingsStoreTest, pathsComeBackByteForByte)
{
    const std::string japanese = "/home/user/数独/問題 1.txt";
    const std::string shiftJis = "/tmp/\x90\x94\x93\xc6.txt";
    const std::vector<std::string> awkward = {"/a, b.txt",  "  leading blanks", "@at", "back\\slash",
                                              "semi;colon", "line\nbreak",      "=",   "\"quoted\""};
    SettingsValues values{.InFilePath = japanese, .OutFilePath = shiftJis};
    values.InfileHistory = awkward;
    values.OutfileHistory = {shiftJis, japanese};
    Save(values);

    ExpectValues(Load(), values);
    EXPECT_EQ(StoredValue("FReadFile->InFilePath").typeId(), QMetaType::QString);
    EXPECT_NE(ReadBytes(SettingsFile()).find(japanese), std::string::npos);
    EXPECT_EQ(StoredValue("FWriteFile->OutFilePath").typeId(), QMetaType::QByteArray);
}

// Placement values go back as stored, with the clamp applied on loading; a
// value the window did not give is removed, so the next load stops there.
TEST_F(SettingsStoreTest, placementRoundTrips)
{
    Save({.Placement = {-3, 25, 605, 635, 2}});
    ExpectPlacement(Load().Placement, {0, 25, 605, 635, 2});

    Save({.Placement = {5, 6, 7, {}, {}}});
    EXPECT_FALSE(StoredValue("Height").isValid());
    ExpectPlacement(Load().Placement, {5, 6, 7, {}, {}});
}

// A save over a file that could not be parsed replaces it, through a
// temporary file renamed over it, with a clean file holding only our values,
// whether or not the program read the file first.
TEST_F(SettingsStoreTest, saveOverCorruptFileGivesCleanFile)
{
    for (const bool loadedFirst : {true, false}) {
        SCOPED_TRACE(loadedFirst ? "loaded first" : "not loaded");
        FreshConfigHome();
        WriteSettingsFile("\xff\xfe[[[\0garbage\n=\n[Section\nLeft=3\n[General]\nTop=7\n"s);
        struct stat before {};
        ASSERT_EQ(::stat(SettingsFile().c_str(), &before), 0);
        if (loadedFirst) {
            EXPECT_EQ(Load().Placement.Top, 7);
        }

        Save({.InFilePath = "/in.txt", .Placement = {1, 2, 3, 4, 0}});

        struct stat after {};
        ASSERT_EQ(::stat(SettingsFile().c_str(), &after), 0);
        EXPECT_NE(after.st_ino, before.st_ino);
        QSettings::Status status = QSettings::AccessError;
        EXPECT_EQ(StoredNames(&status),
                  (std::set<std::string>{"FReadFile->InFilePath", "FWriteFile->OutFilePath", "Top", "Left",
                                         "Width", "Height", "WindowState"}));
        EXPECT_EQ(status, QSettings::NoError);
        ExpectValues(Load(), {.InFilePath = "/in.txt", .Placement = {1, 2, 3, 4, 0}});
    }
}

// Files above this size cannot be written by this process, root included.
// SIGXFSZ keeps its default action, which ends the process: the save must
// hold it back.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = ::signal(SIGXFSZ, SIG_DFL);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        ::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    sighandler_t oldHandler_ = nullptr;
};

// A save that cannot reach the disk reports it, naming the file, and leaves
// an existing file as it was, an unparsable one included.
TEST_F(SettingsStoreTest, failedSaveIsReported)
{
    const std::string garbage = "[[[\nTop=7\n";
    const std::string clean = "[General]\nTop=7\n";
    const struct {
        const char* name;
        std::optional<std::string> existing;
    } cases[] = {{"no file yet", std::nullopt}, {"clean file", clean}, {"unparsable file", garbage}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FreshConfigHome();
        if (c.existing)
            WriteSettingsFile(*c.existing);
        SettingsStatus status;
        {
            FileSizeLimit limit(8);
            status = WriteSettingsStore({.InFilePath = "/a/path/longer/than/the/limit.txt"});
        }
        EXPECT_FALSE(status.Ok);
        EXPECT_NE(status.Message.find(SettingsFile()), std::string::npos) << status.Message;
        if (c.existing) {
            EXPECT_EQ(ReadBytes(SettingsFile()), *c.existing);
        } else {
            EXPECT_FALSE(fs::exists(SettingsFile()));
        }
        for (const auto& entry : fs::directory_iterator(SettingsDir()))
            EXPECT_EQ(entry.path().string(), SettingsFile()) << "left behind";
    }
}

// A settings directory that cannot exist (its parent is a file) fails the
// save with a message naming the file, whoever runs the test.
TEST_F(SettingsStoreTest, settingsDirectoryThatCannotBeCreated)
{
    WriteBytes(dir.File("plain-file"), "x");
    PointConfigHomeAt(dir.File("plain-file") + "/config");

    ExpectValues(Load(), {});
    const SettingsStatus status = WriteSettingsStore({.Placement = {1, 2, 3, 4, 0}});
    EXPECT_FALSE(status.Ok);
    EXPECT_NE(status.Message.find(dir.File("plain-file") + "/config/Ostrelle/Mirabon.conf"),
              std::string::npos)
        << status.Message;
}

TEST_F(SettingsStoreTest, openSettingsKeyCreatesOnlyWhenAsked)
{
    std::unique_ptr<QSettings> settings;
    EXPECT_FALSE(OpenSettingsKey(settings, {}, false));
    ASSERT_NE(settings, nullptr);
    EXPECT_FALSE(fs::exists(SettingsDir()));

    EXPECT_TRUE(OpenSettingsKey(settings, "Sub", true));
    EXPECT_TRUE(fs::is_directory(SettingsDir()));
    EXPECT_EQ(settings->group(), "Sub");
    EXPECT_EQ(settings->fileName().toStdString(), SettingsFile());
}

}  // namespace
}  // namespace mirabon

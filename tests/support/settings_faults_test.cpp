// The settings file against what other processes and the disk can do:
// several instances saving at once, a kill in the middle of a save, and
// files that are truncated or huge. The file must always be one complete
// saved state, and a load must always return.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "common/temp_dir.h"
#include "support/settings_store.h"

namespace mirabon {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

SettingsValues StateOf(const std::string& name, int historyLength)
{
    SettingsValues values;
    values.InFilePath = "/puzzles/" + name + "/in.txt";
    values.OutFilePath = "/puzzles/" + name + "/out.txt";
    for (int i = 0; i < historyLength; ++i) {
        values.InfileHistory.push_back("/puzzles/" + name + "/in" + std::to_string(i) + ".txt");
        values.OutfileHistory.push_back("/puzzles/" + name + "/out" + std::to_string(i) + ".txt");
    }
    values.Placement = {10, 20, 605, 635, 0};
    return values;
}

class SettingsFaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("XDG_CONFIG_HOME", dir.Path().c_str(), 1);
        first = StateOf("first", 20);
        second = StateOf("second", 7);
        firstBytes = SavedBytes(first);
        secondBytes = SavedBytes(second);
        ASSERT_NE(firstBytes, secondBytes);
    }

    std::string SavedBytes(const SettingsValues& values)
    {
        EXPECT_TRUE(WriteSettingsStore(values).Ok);
        return ReadBytes(SettingsFilePath());
    }

    // Forks a process that saves the given states in turn until killed or
    // for the given number of rounds.
    static pid_t SaveInChild(const SettingsValues& a, const SettingsValues& b, int rounds)
    {
        const pid_t child = ::fork();
        if (child == 0) {
            for (int i = 0; rounds < 0 || i < rounds; ++i)
                if (!WriteSettingsStore(i % 2 == 0 ? a : b).Ok)
                    ::_exit(1);
            ::_exit(0);
        }
        return child;
    }

    static int ExitStatus(pid_t child)
    {
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    TempDir dir;
    SettingsValues first;
    SettingsValues second;
    std::string firstBytes;
    std::string secondBytes;
};

// Each instance's save must replace the whole file. A save that merged what
// it read at its start with what another instance wrote meanwhile would
// leave the longer history's tail behind the shorter one; the file is read
// all the while, so such a state is seen even when a later save covers it.
TEST_F(SettingsFaults, InstancesSavingAtTheSameMomentLeaveOneCompleteState)
{
    const pid_t one = SaveInChild(first, first, 200);
    const pid_t other = SaveInChild(second, second, 200);
    std::map<pid_t, int> exitStatus;
    for (int reads = 0; exitStatus.size() < 2; ++reads) {
        const std::string bytes = ReadBytes(SettingsFilePath());
        ASSERT_TRUE(bytes == firstBytes || bytes == secondBytes) << "read " << reads << ":\n" << bytes;
        int status = 0;
        for (const pid_t child : {one, other}) {
            if (!exitStatus.contains(child) && ::waitpid(child, &status, WNOHANG) == child)
                exitStatus[child] = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
    }
    EXPECT_EQ(exitStatus[one], 0);
    EXPECT_EQ(exitStatus[other], 0);
}

TEST_F(SettingsFaults, KillDuringASaveLeavesTheOldOrTheNewState)
{
    std::mt19937 random(7);
    for (int round = 0; round < 15; ++round) {
        const pid_t saver = SaveInChild(first, second, -1);
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(200, 20000)(random)));
        ::kill(saver, SIGKILL);
        ExitStatus(saver);
        const std::string bytes = ReadBytes(SettingsFilePath());
        ASSERT_TRUE(bytes == firstBytes || bytes == secondBytes) << "round " << round << ":\n" << bytes;
    }
    // A save after the kills still works: a lock left behind by a killed
    // process does not block it.
    EXPECT_TRUE(WriteSettingsStore(first).Ok);
    EXPECT_EQ(ReadBytes(SettingsFilePath()), firstBytes);
}

// An instance killed just after creating the lock file beside the settings
// file leaves it empty, naming no process. The next save must not wait for
// it to grow old (half a minute): the window would hang on closing.
TEST_F(SettingsFaults, EmptyLockFileLeftByAKilledSaveDoesNotDelayTheNext)
{
    WriteBytes(SettingsFilePath() + ".lock", "");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(WriteSettingsStore(second).Ok);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(ReadBytes(SettingsFilePath()), secondBytes);
    EXPECT_FALSE(std::filesystem::exists(SettingsFilePath() + ".lock"));
}

TEST_F(SettingsFaults, TruncatedFileLoadsWhatItHolds)
{
    const std::string cut = firstBytes.substr(0, firstBytes.find("InfileHistory05") + 20);
    std::filesystem::remove(SettingsFilePath());
    WriteBytes(SettingsFilePath(), cut);
    SettingsValues values;
    ReadSettingsStore(values);
    EXPECT_EQ(values.InFilePath, first.InFilePath);
    EXPECT_GE(values.InfileHistory.size(), 5u);
    EXPECT_LE(values.InfileHistory.size(), 20u);
    EXPECT_TRUE(WriteSettingsStore(second).Ok);
    EXPECT_EQ(ReadBytes(SettingsFilePath()), secondBytes);
}

// A file far larger than any save (5 MiB of entries, a sparse 2 GiB file)
// is damaged: none of it is read, not even the good values at its start, and
// the next save replaces it.
TEST_F(SettingsFaults, FileFarLargerThanAnySaveIsNotReadAndIsReplaced)
{
    std::string junk = firstBytes;
    for (int i = 0; i < 100000; ++i)
        junk += "Junk" + std::to_string(i) + "=" + std::string(60, 'x') + "\n";
    ASSERT_GT(junk.size(), 5u * 1024 * 1024);
    for (const std::uintmax_t size : {std::uintmax_t{junk.size()}, std::uintmax_t{2} << 30}) {
        SCOPED_TRACE(size);
        std::filesystem::remove(SettingsFilePath());
        WriteBytes(SettingsFilePath(), size == junk.size() ? junk : firstBytes);
        std::filesystem::resize_file(SettingsFilePath(), size);
        SettingsValues values;
        EXPECT_TRUE(ReadSettingsStore(values).Ok);
        EXPECT_EQ(values.InFilePath, "");
        EXPECT_TRUE(values.InfileHistory.empty());
        EXPECT_FALSE(values.Placement.Top);
        EXPECT_TRUE(WriteSettingsStore(second).Ok);
        EXPECT_EQ(ReadBytes(SettingsFilePath()), secondBytes);
    }
}

}  // namespace
}  // namespace mirabon

// The settings loader on arbitrary bytes in the settings file: it must
// neither crash nor hang, and whatever it returns must be something the
// window can apply.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/settings_store.h"

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "settings loader fuzz: %s\n", what);
    std::abort();
}

// Points XDG_CONFIG_HOME at a fresh temporary directory, so that the loader finds the file written
// here and not the user's own settings, and returns that file's path.
std::string PrepareConfigHome()
{
    // A writable array, because mkdtemp puts the final name over the X's.
    char pattern[] = "/tmp/mirabon-fuzz-settings-XXXXXX";
    if (!::mkdtemp(pattern))
        Fail("mkdtemp");
    ::setenv("XDG_CONFIG_HOME", pattern, 1);
    // Static so that the captureless exit handler can use it. It is built before the handler is
    // registered, so it is destroyed only after the handler has run.
    static const std::string home = pattern;
    std::atexit([] { std::filesystem::remove_all(home); });
    std::filesystem::create_directories(std::string(pattern) + "/Ostrelle");
    return std::string(pattern) + "/Ostrelle/Mirabon.conf";
}

void CheckList(const std::vector<std::string>& history)
{
    if (history.size() > static_cast<std::size_t>(mirabon::kStoredHistoryLength))
        Fail("more history entries than are stored");
    for (const std::string& path : history)
        if (path.empty())
            Fail("an empty history entry");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Set up on the first input only; later inputs overwrite the same file.
    static const std::string settingsFile = PrepareConfigHome();
    {
        // The block closes the stream, which flushes the bytes before the loader reads the file.
        std::ofstream out(settingsFile, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    mirabon::SettingsValues values;
    const mirabon::SettingsStatus status = mirabon::ReadSettingsStore(values);
    if (!status.Ok && status.Message.find(settingsFile) == std::string::npos)
        Fail("a failure message that does not name the settings file");
    CheckList(values.InfileHistory);
    CheckList(values.OutfileHistory);
    const mirabon::WindowPlacement& placement = values.Placement;
    if ((placement.Top && *placement.Top < 0) || (placement.Left && *placement.Left < 0))
        Fail("a negative Top or Left");
    if (placement.WindowState && (*placement.WindowState < 0 || *placement.WindowState > 2))
        Fail("a window state outside 0..2");
    // Values must be present in the order Top, Left, Width, Height, WindowState, each needing the
    // one before it: a Width without a Left fails, and a WindowState requires all four others.
    if ((placement.Left && !placement.Top) || (placement.Width && !placement.Left) ||
        (placement.Height && !placement.Width) || (placement.WindowState && !placement.Height))
        Fail("a placement value read after the group ended");
    return 0;
}

#pragma once
// The settings that last from one run to the next: the path text of each
// file dialog, each dialog's recently used paths (at most 20 kept), and the
// main window's placement.
//
// They live in one INI file, the one QSettings gives organisation
// "Ostrelle" and application "Mirabon" in the user's scope:
// $XDG_CONFIG_HOME/Ostrelle/Mirabon.conf (~/.config/... without the
// variable). Paths are stored as strings; a path that is not valid UTF-8 is
// stored as a byte array, so every path comes back byte for byte.

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QSettings;

namespace mirabon {

inline constexpr char kSettingsOrganization[] = "Ostrelle";
inline constexpr char kSettingsApplication[] = "Mirabon";

// The value names. Texts and history entries are strings, the five
// placement values integers.
namespace settings_names {
inline constexpr char kInFilePath[] = "FReadFile->InFilePath";
inline constexpr char kOutFilePath[] = "FWriteFile->OutFilePath";
inline constexpr char kInfileHistory[] = "InfileHistory%02d";    // 00..19
inline constexpr char kOutfileHistory[] = "OutfileHistory%02d";  // 00..19
inline constexpr char kTop[] = "Top";
inline constexpr char kLeft[] = "Left";
inline constexpr char kWidth[] = "Width";    // outer width of the window
inline constexpr char kHeight[] = "Height";  // outer height of the window
inline constexpr char kWindowState[] = "WindowState";
}  // namespace settings_names

inline constexpr int kStoredHistoryLength = 20;

// Far more than Mirabon ever writes (42 paths): a larger settings file is
// damaged, and is neither read nor kept.
inline constexpr long long kLargestSettingsFile = 4LL << 20;

// "InfileHistory07", "OutfileHistory19", ...: the name of history entry
// index (0..19) for the given kInfileHistory or kOutfileHistory.
std::string HistoryValueName(const char* format, int index);

// The main window's placement; each value is there only when it was read.
// WindowState: 0 normal, 1 minimised, 2 maximised.
struct WindowPlacement {
    std::optional<int> Top{};
    std::optional<int> Left{};
    std::optional<int> Width{};
    std::optional<int> Height{};
    std::optional<int> WindowState{};
};

struct SettingsValues {
    std::string InFilePath{};                   // the read dialog's path text
    std::string OutFilePath{};                  // the write dialog's path text
    std::vector<std::string> InfileHistory{};   // most recent first
    std::vector<std::string> OutfileHistory{};  // most recent first
    WindowPlacement Placement{};
};

struct SettingsStatus {
    bool Ok = true;
    std::string Message;  // what went wrong, naming the settings file
};

// The full path of the settings file.
std::string SettingsFilePath();

// Makes settings a QSettings on the settings file, inside group subKey
// when that is not empty. No other file is read (no fallbacks to the
// organisation's or the system's files).
//   - canCreate false: true when the file exists.
//   - canCreate true: creates the file's directory if missing; true when
//     the directory now exists.
// A settings file that is not a regular file (a FIFO, a directory) is never
// read: settings is then left null and the result is false. Nor is one
// larger than kLargestSettingsFile: with canCreate false it is passed over
// the same way, with canCreate true it is removed first.
bool OpenSettingsKey(std::unique_ptr<QSettings>& settings, const std::string& subKey, bool canCreate);

// Reads the stored values into values, in this order:
//   1. the two texts (missing: empty);
//   2. InfileHistory00..19, then OutfileHistory00..19, each appended to its
//      list in index order when present and not empty;
//   3. Top, Left, Width, Height, WindowState, each while the one before it
//      was read: the first that is missing or not a 32-bit integer ends
//      the group without a message, and it and the ones after it stay
//      unset;
//   4. a negative Top or Left is raised to 0; a WindowState outside 0..2 is
//      dropped (unset).
// No settings file at all reads as all values missing (Ok), and so does one
// larger than kLargestSettingsFile. A file that is there but cannot be read
// (not a regular file, no permission) gives Ok false and a message naming
// it, and every value missing. A text or
// history value that is not a string (e.g. a list) ends the reading there
// with Ok false and a message naming the file and the value: what was read
// before it stays in values, the placement is not read. The window applies
// the texts and lists in either case, then the placement values that are set.
// A file that cannot be parsed gives whatever could be read from it.
SettingsStatus ReadSettingsStore(SettingsValues& values);

// Stores all of values: the two texts; for each list, entries 0..19 under
// the names 00..19, and the names past the list's end removed; the five
// placement values as integers (an unset one is removed). Nothing else is
// kept in the file, so a damaged file is replaced by a clean one. The file
// is replaced as a whole (a temporary file renamed over it, under QSettings'
// lock) or not at all, and Ok is true only when it reached the disk;
// otherwise Message names the file. Saves by several instances at once
// follow one another, so the file holds one of them whole.
SettingsStatus WriteSettingsStore(const SettingsValues& values);

}  // namespace mirabon

/*
 * Sorts the program's arguments into the toolkit's options, its own options and one file name, and
 * supplies the help and version texts. ParseCommandLine() makes a single pass: help and version
 * return at once, while the first complaint is kept and reported only after the last argument.
 * Nothing is printed or exited here; the caller acts on the returned What.
 */
#include "ui/command_line.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <system_error>


#include "platform/qt/path_text.h"

namespace mirabon::ui {

namespace {

// The toolkit's options, as QGuiApplication, QApplication and the X11 and
// Wayland platforms take them; "--name" is taken like "-name".
const char* const kToolkitOptionsWithValue[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon",
    "qwindowtitle", "session", "display", "geometry", "name", "title", "style", "stylesheet",
};
const char* const kToolkitFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};
const char* const kToolkitOptionsWithJoinedValue[] = {"style=", "stylesheet=", "qmljsdebugger="};

// Taking the array by reference keeps its length for std::begin and std::end, so one function
// serves lists of different sizes.
bool IsOneOf(const QString& name, const auto& names)
{
    return std::any_of(std::begin(names), std::end(names),
                       [&name](const char* candidate) { return name == QLatin1String(candidate); });
}

bool StartsWithOneOf(const QString& name, const auto& prefixes)
{
    return std::any_of(std::begin(prefixes), std::end(prefixes),
                       [&name](const char* prefix) { return name.startsWith(QLatin1String(prefix)); });
}

QString Absolute(const QString& file)
{
    // The read history outlives this working directory.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(platform::PathBytes(file), error);
    // When no absolute path can be made, the name is kept as it was given.
    return error ? file : platform::PathText(absolute.native());
}

}  // namespace

CommandLine ParseCommandLine(const QStringList& arguments)
{
    CommandLine line;
    // value(0) yields an empty string for an empty list, where an index would be out of range.
    line.ToolkitArguments.push_back(arguments.value(0));
    QStringList files;
    QString unusable;
    bool onlyFiles = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // A lone "-" counts as a file name, and after "--" so does "-x.txt".
        if (onlyFiles || !argument.startsWith('-') || argument == "-") {
            files.push_back(argument);
            continue;
        }
        if (argument == "--") {
            onlyFiles = true;
            continue;
        }
        const QString name = argument.mid(argument.startsWith("--") ? 2 : 1);
        if (name == "h" || name == "help")
            return {CommandLine::Help, {}, {}, {}};
        if (name == "version")
            return {CommandLine::Version, {}, {}, {}};
        // "-style=fusion" is passed on as one argument by its prefix, while "-style fusion"
        // reaches the branch below, which takes two.
        if (IsOneOf(name, kToolkitFlags) || StartsWithOneOf(name, kToolkitOptionsWithJoinedValue)) {
            line.ToolkitArguments.push_back(argument);
        } else if (IsOneOf(name, kToolkitOptionsWithValue)) {
            line.ToolkitArguments.push_back(argument);
            // The next argument is taken as the value whatever it looks like, so in "-title
            // --help" the second word is a title. Stepping i over it also keeps "offscreen" in
            // "-platform offscreen" from being counted as a file.
            if (i + 1 < arguments.size())
                line.ToolkitArguments.push_back(arguments[++i]);
            else if (unusable.isEmpty())
                unusable = QString::fromUtf8("オプション %1 に値がありません").arg(argument);
        } else if (unusable.isEmpty()) {
            // Only the first complaint is kept; the pass goes on, since a later --help may still
            // win.
            unusable = QString::fromUtf8("不明なオプションです: ") + argument;
        }
    }
    // Checked only now: --help and --version after a bad argument still count.
    if (unusable.isEmpty() && files.size() > 1)
        unusable = QString::fromUtf8("ファイルは一つだけ指定できます");
    if (!unusable.isEmpty())
        return {CommandLine::Unusable, {}, unusable + QString::fromUtf8("\n詳しくは「mirabon --help」を見てください。"), {}};
    // File stays empty when no name was given, which the caller reads as an empty start.
    if (!files.isEmpty())
        line.File = Absolute(files.front());
    return line;
}

QString HelpText()
{
    // The options described here are the ones ParseCommandLine() tests, so change the two
    // together.
    return QString::fromUtf8(
        "使い方: mirabon [ファイル]\n"
        "        mirabon --help | --version\n"
        "\n"
        "ナンプレ（数独）を解くウィンドウを開きます。ファイルを指定すると、そのパズルを\n"
        "盤面に読み込んだ状態で始まります。読み方は「ファイルからの読み込み」の OK と\n"
        "同じで、TAB 区切りのテキスト形式のほか、81 文字の一行の形や 9 行の盤面の形も\n"
        "読めます。読めたファイルの名前は読み込みの履歴の先頭に入ります。開けない\n"
        "ときは「ファイルを開けません」、パズルのないファイルは「ファイルにパズルが\n"
        "ありません」と表示し、空の盤面で始まります。「-」で始まる名前のファイルは\n"
        "「--」のあとに書きます。\n"
        "\n"
        "  -h, --help     この使い方を表示して終了します\n"
        "      --version  バージョンを表示して終了します\n"
        "\n"
        "ウィンドウでは Ctrl+V でクリップボードのパズルを貼り付け、パズルのファイルや\n"
        "テキストをドロップして読み込めます。キー操作は「ヘルプ(H)」のページか\n"
        "man mirabon を見てください。\n"
        "\n"
        "終了ステータス: 0。使えない引数のときは 2。\n");
}

QString VersionText()
{
    // MIRABON_VERSION must be a macro for a string literal, since it is joined to its neighbours
    // at compile time.
    return QStringLiteral("mirabon " MIRABON_VERSION "\n");
}

}  // namespace mirabon::ui

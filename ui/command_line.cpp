#include "ui/command_line.h"

#include <filesystem>
#include <system_error>

#include <QCommandLineParser>

#include "platform/qt/path_text.h"

namespace mirabon::ui {

CommandLine ParseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{"h", "help"});
    const QCommandLineOption version("version");
    parser.addOption(help);
    parser.addOption(version);
    // Unknown options do not stop the parse: --help after one still counts.
    const bool parsed = parser.parse(arguments);
    if (parser.isSet(help))
        return {CommandLine::Help, {}, {}};
    if (parser.isSet(version))
        return {CommandLine::Version, {}, {}};

    const QString tryHelp = QString::fromUtf8("\n詳しくは「mirabon --help」を見てください。");
    if (!parsed) {
        const QStringList unknown = parser.unknownOptionNames();
        if (unknown.isEmpty())
            return {CommandLine::Unusable,
                    {},
                    QString::fromUtf8("引数が正しくありません（") + parser.errorText() +
                        QString::fromUtf8("）") + tryHelp};
        const QString name = unknown.front();
        return {CommandLine::Unusable,
                {},
                QString::fromUtf8("不明なオプションです: ") + (name.size() == 1 ? "-" : "--") + name +
                    tryHelp};
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return {CommandLine::Unusable, {}, QString::fromUtf8("ファイルは一つだけ指定できます") + tryHelp};
    if (files.isEmpty())
        return {CommandLine::Run, {}, {}};
    // The read history outlives this working directory.
    std::error_code error;
    const std::filesystem::path absolute =
        std::filesystem::absolute(platform::PathBytes(files.front()), error);
    return {CommandLine::Run, error ? files.front() : platform::PathText(absolute.native()), {}};
}

QString HelpText()
{
    return QString::fromUtf8(
        "使い方: mirabon [ファイル]\n"
        "        mirabon --help | --version\n"
        "\n"
        "ナンプレ（数独）を解くウィンドウを開きます。ファイルを指定すると、そのパズルを\n"
        "盤面に読み込んだ状態で始まります。読み方は「ファイルからの読み込み」の OK と\n"
        "同じで、TAB 区切りのテキスト形式のほか、81 文字の一行の形や 9 行の盤面の形も\n"
        "読めます。読めたファイルの名前は読み込みの履歴の先頭に入ります。読めない\n"
        "ときは「ファイルを開けません」と表示し、空の盤面で始まります。\n"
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
    return QStringLiteral("mirabon " MIRABON_VERSION "\n");
}

}  // namespace mirabon::ui

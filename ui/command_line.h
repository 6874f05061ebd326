#pragma once
// The window program's command line: `mirabon [FILE]`, `--help`, `--version`.

#include <QString>
#include <QStringList>

namespace mirabon::ui {

struct CommandLine {
    enum Action {
        Run,      // open the window, with File read when it is not empty
        Help,     // print HelpText() on standard output, exit 0
        Version,  // print VersionText() on standard output, exit 0
        Unusable  // print Error on standard error, exit 2
    };
    Action What = Run;
    QString File;  // made absolute
    QString Error;
};

// The arguments, the program's name first, as PathText gives them. --help
// (-h) and --version win over everything else, so they can be answered
// before the toolkit has taken out its own options (-platform, -style, ...)
// and without a display; the other verdicts hold only for what is left
// after it has. Single-dash words are whole options ("-help" is --help).
CommandLine ParseCommandLine(const QStringList& arguments);

QString HelpText();
QString VersionText();

}  // namespace mirabon::ui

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
    // The toolkit's own options with their values (-platform offscreen,
    // -style=fusion, -reverse, ...), the program's name first: all that the
    // application object is given.
    QStringList ToolkitArguments;
};

// The arguments, the program's name first, as PathText gives them. The
// whole command line is judged here, before the toolkit starts, so that no
// verdict needs a display. --help (-h) and --version win over everything
// else. Single-dash words are whole options ("-help" is --help), and the
// toolkit's options are known by name. After "--" every argument is a file
// name, whatever it looks like.
CommandLine ParseCommandLine(const QStringList& arguments);

QString HelpText();
QString VersionText();

}  // namespace mirabon::ui

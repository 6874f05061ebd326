// The window program's command line: parsed, and run as a process without a
// display.

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

#include "ui/command_line.h"
#include "ui_test_support.h"

using mirabon::ui::CommandLine;

// Checks the command line at two levels: ParseCommandLine called directly, then the built program
// run as a child process with no display to open. Each level is a pair of slots: the one ending in
// _data fills a table, and Qt Test runs its partner once per row, where QFETCH picks up the
// columns by name and type. The first pair compares the parsed fields, the second the exit status
// and the lines printed on the two output streams.
class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    // The command line: --help and --version win wherever they stand; one file; the rest is
    // unusable.
    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // The enum travels as int, a type the test table takes without registration, so the rows
        // and the comparison both cast it.
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("toolkit");  // what the application object gets after the name
        const QString here = QDir::currentPath() + "/";
        const QStringList none;
        // clang-format off
        QTest::newRow("nothing") << QStringList{} << int(CommandLine::Run) << "" << none;
        QTest::newRow("a file, made absolute") << QStringList{"p.txt"} << int(CommandLine::Run) << here + "p.txt" << none;
        QTest::newRow("an absolute name") << QStringList{"/tmp/p.txt"} << int(CommandLine::Run) << "/tmp/p.txt" << none;
        // After "--" an argument is a file name even if it spells an option, so this row expects
        // Run and not Help.
        QTest::newRow("a file named like an option") << QStringList{"--", "--help"} << int(CommandLine::Run) << here + "--help" << none;
        QTest::newRow("a file named like a toolkit option") << QStringList{"--", "-reverse"} << int(CommandLine::Run) << here + "-reverse" << none;
        // "-style" takes the next argument as its value, so "fusion" does not count as a second
        // file. The toolkit's arguments keep their order once p.txt is taken out.
        QTest::newRow("toolkit options around a file") << QStringList{"-style", "fusion", "p.txt", "--reverse", "-stylesheet=s.qss"} << int(CommandLine::Run) << here + "p.txt" << QStringList{"-style", "fusion", "--reverse", "-stylesheet=s.qss"};
        QTest::newRow("a toolkit option's value is no file") << QStringList{"-platform", "offscreen"} << int(CommandLine::Run) << "" << QStringList{"-platform", "offscreen"};
        QTest::newRow("--help") << QStringList{"--help"} << int(CommandLine::Help) << "" << none;
        QTest::newRow("-h after a file") << QStringList{"p.txt", "-h"} << int(CommandLine::Help) << "" << none;
        QTest::newRow("--help after a toolkit option") << QStringList{"-stylesheet", "s.qss", "--help"} << int(CommandLine::Help) << "" << none;
        // Alone, an unknown option makes the line unusable, as "--solve" shows below; a later
        // --help still outranks it.
        QTest::newRow("--help after an unknown option") << QStringList{"--bogus", "--help"} << int(CommandLine::Help) << "" << none;
        QTest::newRow("--version") << QStringList{"--version"} << int(CommandLine::Version) << "" << none;
        QTest::newRow("unknown option") << QStringList{"--solve"} << int(CommandLine::Unusable) << "" << none;
        QTest::newRow("two files") << QStringList{"a.txt", "b.txt"} << int(CommandLine::Unusable) << "" << none;
        QTest::newRow("two files, one after --") << QStringList{"a.txt", "--", "b.txt"} << int(CommandLine::Unusable) << "" << none;
        QTest::newRow("a toolkit option without its value") << QStringList{"p.txt", "-style"} << int(CommandLine::Unusable) << "" << none;
        // clang-format on
    }
    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, action);
        QFETCH(QString, file);
        QFETCH(QStringList, toolkit);
        // The parser expects the program's name as the first element, as in argv, and hands it on
        // as the first toolkit argument.
        const CommandLine line = mirabon::ui::ParseCommandLine(QStringList{"mirabon"} + arguments);
        QCOMPARE(int(line.What), action);
        QCOMPARE(line.File, file);
        // An error text and the action Unusable must come together: neither may appear without the
        // other.
        QCOMPARE(line.Error.isEmpty(), action != CommandLine::Unusable);
        if (action == CommandLine::Run)
            QCOMPARE(line.ToolkitArguments, QStringList{"mirabon"} + toolkit);
    }

    // The program judges its arguments before it opens a display: with none to open, --help and
    // --version still succeed, and bad arguments are refused with status 2, not the toolkit's abort.
    void programAnswersWithoutAWindow_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        // An empty string in this column or the next means that the stream is not searched.
        QTest::addColumn<QString>("out");  // a line the standard output holds
        QTest::addColumn<QString>("err");  // a line the standard error holds
        // clang-format off
        QTest::newRow("--help") << QStringList{"--help"} << 0 << "  -h, --help     この使い方を表示して終了します" << "";
        QTest::newRow("--version") << QStringList{"--version"} << 0 << "mirabon " MIRABON_VERSION << "";
        QTest::newRow("bad option") << QStringList{"--bogus"} << 2 << "" << "mirabon: 不明なオプションです: --bogus";
        QTest::newRow("two files") << QStringList{"a.txt", "b.txt"} << 2 << "" << "mirabon: ファイルは一つだけ指定できます";
        // clang-format on
    }
    void programAnswersWithoutAWindow()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        // A platform that needs the display no process has.
        environment.insert("QT_QPA_PLATFORM", "xcb");
        program.setProcessEnvironment(environment);
        program.start(MIRABON_PROGRAM, arguments);
        // Also fails if the program could not be started at all.
        QVERIFY(program.waitForFinished(60000));
        // An abort counts as CrashExit, and the exit code has a meaning only after a normal exit.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), status);
        const QStringList outLines = QString::fromUtf8(program.readAllStandardOutput()).split('\n');
        const QStringList errLines = QString::fromUtf8(program.readAllStandardError()).split('\n');
        if (!out.isEmpty())
            QVERIFY2(outLines.contains(out), qPrintable(outLines.join('\n')));
        if (!err.isEmpty())
            QVERIFY2(errLines.contains(err), qPrintable(errLines.join('\n')));
        // Splitting empty output gives a list of one empty string, so this requires a refused
        // command line to print nothing on standard output.
        if (status != 0)
            QCOMPARE(outLines, QStringList{""});
    }
};

MIRABON_QTEST_MAIN(CommandLineTest)
#include "command_line_test.moc"

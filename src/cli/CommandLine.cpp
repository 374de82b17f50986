#include "cli/CommandLine.h"

#include "app/VersionInfo.h"
#include "cli/CheckCommand.h"
#include "cli/CodeCommand.h"
#include "cli/CommandHelp.h"
#include "cli/CommandMessages.h"
#include "cli/DecoderCommand.h"
#include "cli/ProtectCommand.h"
#include "i18n/Translation.h"
#include "util/StringUtils.h"

#include <QFile>
#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Qt's options for every application and for widget applications, with and without a value
// after them; each may be written with one dash or two, and a value also after "=".
const QStringList QtOptionsWithValue = {
    QStringLiteral("style"),           QStringLiteral("stylesheet"),
    QStringLiteral("platform"),        QStringLiteral("platformpluginpath"),
    QStringLiteral("platformtheme"),   QStringLiteral("plugin"),
    QStringLiteral("qwindowgeometry"), QStringLiteral("qwindowicon"),
    QStringLiteral("qwindowtitle"),    QStringLiteral("session"),
    QStringLiteral("display"),         QStringLiteral("geometry"),
    QStringLiteral("qmljsdebugger"),   QStringLiteral("dialogs"),
    QStringLiteral("fontengine"),
};
const QStringList QtFlags = {QStringLiteral("reverse"), QStringLiteral("widgetcount"), QStringLiteral("nograb"),
                             QStringLiteral("dograb"), QStringLiteral("sync")};

// The option's name without its dashes and any "=value"; empty when it is no option.
QString QtOptionName(const QString& argument) {
    // For "--style=fusion" start is 2 and equals is 7, so the five characters "style" remain.
    // Without "=" the length -1 takes the rest of the argument. A bare "--" gives an empty name,
    // which is in neither list and so ends the search.
    if (!argument.startsWith(QLatin1Char('-')))
        return QString();
    const qsizetype start = argument.startsWith(QStringLiteral("--")) ? 2 : 1;
    const qsizetype equals = argument.indexOf(QLatin1Char('='));
    return argument.mid(start, equals < 0 ? -1 : equals - start);
}

// The index of the first argument that is not one of Qt's options or its value.
qsizetype FirstArgumentAfterQtOptions(const QStringList& arguments) {
    // A value option written last steps past the end: "-style" alone makes i 2 with one argument.
    // The final return gives the list's size instead, so that StartsWindow can compare for
    // equality.
    qsizetype i = 0;
    while (i < arguments.size()) {
        const QString name = QtOptionName(arguments.at(i));
        if (QtFlags.contains(name))
            ++i;
        else if (QtOptionsWithValue.contains(name))
            i += arguments.at(i).contains(QLatin1Char('=')) ? 1 : 2;
        else
            return i;
    }
    return arguments.size();
}

using TRunCommand = int (*)(const QStringList&, QTextStream&, QTextStream&);

// Holds a reference, so the table must outlive every copy of this struct.
struct TCommand {
    const TCommandTable& table;
    TRunCommand run;
};

QList<TCommand> Commands() {
    return {{CodeCommandTable(), RunCodeCommand},
            {DecoderCommandTable(), RunDecoderCommand},
            {ProtectCommandTable(), RunProtectCommand},
            {CheckCommandTable(), RunCheckCommand}};
}

// The result points into the given list, so the caller must keep the list while it uses the
// command.
const TCommand* FindCommand(const QList<TCommand>& commands, const QString& name) {
    for (const TCommand& command : commands) {
        if (command.table.name == name)
            return &command;
    }
    return nullptr;
}

bool IsHelpOption(const QString& argument) {
    return argument == QStringLiteral("--help") || argument == QStringLiteral("-h");
}

// "--help" or "-h" among the options, or as the value of one: a command's help wins over its
// other arguments.
bool AsksForHelp(const QStringList& arguments) {
    for (const QString& argument : arguments) {
        if (argument == QStringLiteral("--"))
            return false;
        if (IsHelpOption(argument))
            return true;
    }
    return false;
}

// "zandrel help" tells every command, "zandrel help COMMAND" that command.
int PrintHelp(const QList<TCommand>& commands, const QStringList& arguments, QTextStream& out, QTextStream& err) {
    if (arguments.size() > 1)
        return ReportUsage(err, QStringLiteral("help"),
                           SafeFormat(Translate(QStringLiteral("Unexpected argument \"%s\"")), {arguments.at(1)}));
    if (arguments.isEmpty() || IsHelpOption(arguments.first())) {
        out << UsageText(CommandTables());
        return ExitSuccess;
    }
    const TCommand* command = FindCommand(commands, arguments.first());
    if (!command)
        return ReportUsage(err, QStringLiteral("help"),
                           SafeFormat(Translate(QStringLiteral("Unknown command \"%s\"")), {arguments.first()}));
    out << CommandUsageText(command->table);
    return ExitSuccess;
}

int PrintVersion(const QString& programFile, QTextStream& out, QTextStream& err) {
    const QString line = VersionLine(programFile);
    if (line.isEmpty()) {
        ReportFailure(
            err, QString(),
            {SafeFormat(Translate(QStringLiteral("The version record of \"%s\" cannot be read")), {programFile})});
        return ExitFailure;
    }
    out << line << '\n';
    return ExitSuccess;
}

int ReportUnknown(const QString& argument, QTextStream& err) {
    const QString format = argument.startsWith(QLatin1Char('-')) ? Translate(QStringLiteral("Unknown option \"%s\""))
                                                                 : Translate(QStringLiteral("Unknown command \"%s\""));
    return ReportUsage(err, QString(), SafeFormat(format, {argument}));
}

int RunNamed(const QStringList& arguments, const QString& programFile, QTextStream& out, QTextStream& err) {
    // A command comes first: after Qt's options, the first other argument is the one at fault.
    const qsizetype at = FirstArgumentAfterQtOptions(arguments);
    if (at > 0)
        return ReportUnknown(arguments.at(std::min(at, arguments.size() - 1)), err);
    const QString& first = arguments.first();
    const QList<TCommand> commands = Commands();
    if (IsHelpOption(first))
        return PrintHelp(commands, {}, out, err);
    if (first == QStringLiteral("help"))
        return PrintHelp(commands, arguments.mid(1), out, err);
    if (first == QStringLiteral("--version"))
        return PrintVersion(programFile, out, err);
    const TCommand* command = FindCommand(commands, first);
    if (!command)
        return ReportUnknown(first, err);
    const QStringList rest = arguments.mid(1);
    if (AsksForHelp(rest)) {
        out << CommandUsageText(command->table);
        return ExitSuccess;
    }
    return command->run(rest, out, err);
}

} // namespace

// True for an empty list too, so the program started without arguments opens its window.
bool StartsWindow(const QStringList& arguments) {
    return FirstArgumentAfterQtOptions(arguments) == arguments.size();
}

QString WindowWithoutDisplayText() {
    return QStringLiteral("zandrel: ") +
           Translate(QStringLiteral("The window needs a display; the commands (\"zandrel --help\") run without one."));
}

// Expects to be called when StartsWindow said no, but still answers an empty list with a usage
// error, as RunNamed reads the first argument unchecked.
int RunCommandLine(const QStringList& arguments, const QString& programFile, QTextStream& out, QTextStream& err) {
    const int status = arguments.isEmpty() ? ReportUsage(err, QString(), Translate(QStringLiteral("No command given")))
                                           : RunNamed(arguments, programFile, out, err);
    out.flush();
    err.flush();
    return status;
}

int RunCommandLineOnStandardStreams(const QStringList& arguments, const QString& programFile) {
    QFile outFile;
    // Standard output goes through a QFile so that write errors can be asked for afterwards.
    outFile.open(stdout, QIODevice::WriteOnly);
    QTextStream out(&outFile);
    QTextStream err(stderr);
    const int status = RunCommandLine(arguments, programFile, out, err);
    out.flush();
    // The error test finds writes that have failed already, the flush those that fail when the
    // buffered bytes go out, as on a full disk. Either one replaces the command's own status, even
    // a success.
    if (outFile.error() == QFileDevice::NoError && outFile.flush())
        return status;
    ReportFailure(err, QString(),
                  {Translate(QStringLiteral("Could not write the standard output")) + QStringLiteral(": ") +
                   outFile.errorString()});
    return ExitFailure;
}

void HoldClosedStandardStreams() {
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF)
            continue;
        const int held = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (held >= 0 && held != fd) {
            ::dup2(held, fd);
            ::close(held);
        }
    }
}

QString VersionLine(const QString& programFile) {
    TFileVersionInfo info;
    // A record can be found and still lack the version entry, hence the second test. The empty
    // result is what PrintVersion reports as a failure.
    if (!ReadVersionInfo(programFile, info) || info.Version.isEmpty())
        return QString();
    return QStringLiteral("zandrel ") + info.Version.section(QLatin1Char('.'), 0, 2);
}

QList<TCommandTable> CommandTables() {
    QList<TCommandTable> tables;
    for (const TCommand& command : Commands())
        tables << command.table;
    return tables;
}

#include "cli/CommandLine.h"

#include "app/VersionInfo.h"
#include "cli/CodeCommand.h"
#include "cli/CommandMessages.h"
#include "cli/DecoderCommand.h"
#include "cli/ProtectCommand.h"
#include "i18n/Translation.h"
#include "util/StringUtils.h"

#include <QFile>
#include <algorithm>

#include <cstdio>
#include <functional>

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
    if (!argument.startsWith(QLatin1Char('-')))
        return QString();
    const qsizetype start = argument.startsWith(QStringLiteral("--")) ? 2 : 1;
    const qsizetype equals = argument.indexOf(QLatin1Char('='));
    return argument.mid(start, equals < 0 ? -1 : equals - start);
}

// The index of the first argument that is not one of Qt's options or its value.
qsizetype FirstArgumentAfterQtOptions(const QStringList& arguments) {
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

using TCommand = std::function<int(const QStringList&, QTextStream&, QTextStream&)>;

TCommand FindCommand(const QString& name) {
    if (name == QStringLiteral("code"))
        return RunCodeCommand;
    if (name == QStringLiteral("decoder"))
        return RunDecoderCommand;
    if (name == QStringLiteral("protect"))
        return RunProtectCommand;
    return nullptr;
}

bool AsksForHelp(const QStringList& arguments) {
    for (const QString& argument : arguments) {
        if (argument == QStringLiteral("--"))
            return false;
        if (argument == QStringLiteral("--help"))
            return true;
    }
    return false;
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
    if (first == QStringLiteral("--help")) {
        out << UsageText();
        return ExitSuccess;
    }
    if (first == QStringLiteral("--version"))
        return PrintVersion(programFile, out, err);
    const TCommand command = FindCommand(first);
    if (!command)
        return ReportUnknown(first, err);
    const QStringList rest = arguments.mid(1);
    if (AsksForHelp(rest)) {
        out << UsageText();
        return ExitSuccess;
    }
    return command(rest, out, err);
}

} // namespace

bool StartsWindow(const QStringList& arguments) {
    return FirstArgumentAfterQtOptions(arguments) == arguments.size();
}

int RunCommandLine(const QStringList& arguments, const QString& programFile, QTextStream& out, QTextStream& err) {
    const int status = arguments.isEmpty() ? ReportUsage(err, QString(), Translate(QStringLiteral("No command given")))
                                           : RunNamed(arguments, programFile, out, err);
    out.flush();
    err.flush();
    return status;
}

int RunCommandLineOnStandardStreams(const QStringList& arguments, const QString& programFile) {
    QFile outFile;
    outFile.open(stdout, QIODevice::WriteOnly);
    QTextStream out(&outFile);
    QTextStream err(stderr);
    const int status = RunCommandLine(arguments, programFile, out, err);
    out.flush();
    if (outFile.error() == QFileDevice::NoError && outFile.flush())
        return status;
    ReportFailure(err, QString(),
                  {Translate(QStringLiteral("Could not write the standard output")) + QStringLiteral(": ") +
                   outFile.errorString()});
    return ExitFailure;
}

QString VersionLine(const QString& programFile) {
    TFileVersionInfo info;
    if (!ReadVersionInfo(programFile, info) || info.Version.isEmpty())
        return QString();
    return QStringLiteral("zandrel ") + info.Version.section(QLatin1Char('.'), 0, 2);
}

QString UsageText() {
    return QStringLiteral("Usage:\n"
                          "  zandrel [Qt options]   start the window\n"
                          "  zandrel code [--text TEXT | --image PATH [--width N] [--height N]] [--key N]\n"
                          "               [--form script|element] ADDRESS\n"
                          "  zandrel decoder [--form file|tag|inline|element] [--directory DIR]\n"
                          "  zandrel protect [--form script|element] [--dry-run] [--key N] [--all-addresses]\n"
                          "                  [--fallback TEXT] PATH...\n"
                          "  zandrel --help | --version\n"
                          "\n"
                          "code      Prints the fragment for the mail address ADDRESS, with no line end added.\n"
                          "  --text TEXT        the link's content, HTML that stays inside the link (default: empty)\n"
                          "  --image PATH       a picture as the link's content, its path relative to the page\n"
                          "  --width N, --height N\n"
                          "                     the picture's size in pixels, 10 to 1000 (default: 20 and 15)\n"
                          "  --key N            the key, 128 to 255 (default: drawn at random)\n"
                          "  --form script      the script fragment that \"decode.js\" turns into a link (default)\n"
                          "  --form element     <a data-zandrel=\"...\">...</a>, decoded by \"zandrel.js\"\n"
                          "\n"
                          "decoder   Writes or prints the decoder.\n"
                          "  --form file        writes \"decode.js\" into DIR (default)\n"
                          "  --form element     writes \"zandrel.js\" into DIR\n"
                          "  --form tag         prints the script tag that loads \"decode.js\"\n"
                          "  --form inline      prints the whole decoder as an inline script\n"
                          "  --directory DIR    the folder for the file (default: the current directory)\n"
                          "\n"
                          "protect   Rewrites the mail links of the HTML files (*.html, *.htm, *.xhtml) at or below\n"
                          "          each PATH in place, writes the decoders they need and adds their script tags.\n"
                          "  --form element     the element form, decoded by \"zandrel.js\" (default)\n"
                          "  --form script      the script form, decoded by \"decode.js\"\n"
                          "  --dry-run          changes no file and prints what it would change\n"
                          "  --key N            codes every address with this key, 128 to 255\n"
                          "  --all-addresses    also codes the addresses in the pages' text outside links\n"
                          "  --fallback TEXT    what visitors without JavaScript see in place of a coded address\n"
                          "\n"
                          "Options take their value as the next argument or after \"=\"; \"--\" ends the options.\n"
                          "Exit status: 0 done, 1 a file could not be written or handled, 2 a usage error.\n"
                          "See zandrel(1) for more.\n");
}

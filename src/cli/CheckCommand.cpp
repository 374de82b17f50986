/*
 * Parses the arguments after "check" into paths and hands them to CheckSite, whose result becomes
 * the command's status; CheckTable serves both the parser and the error report.
 */
#include "cli/CheckCommand.h"

#include "cli/CommandArguments.h"
#include "cli/CommandMessages.h"
#include "i18n/Translation.h"
#include "site/SiteCheck.h"

namespace {

// The empty option list makes the parser refuse "-x" as unknown, so a path starting with "-" has
// to follow "--".
const TCommandTable CheckTable{
    QStringLiteral("check"),
    QStringLiteral("PATH..."),
    QStringLiteral("Reads the HTML files (*.html, *.htm, *.xhtml) at or below each PATH as an address harvester reads "
                   "their source and prints each mail address it finds, as PATH:LINE: ADDRESS (where); exit status 1 "
                   "when it finds one."),
    {}};

} // namespace

const TCommandTable& CheckCommandTable() {
    return CheckTable;
}

QStringList ParseCheckArguments(const QStringList& arguments) {
    const TCommandArguments parsed(arguments, CheckTable);
    if (parsed.operands().isEmpty())
        throw TUsageError{Translate(QStringLiteral("No file or folder to check is given"))};
    // A null QString equals an empty one, so this finds an argument given as "".
    if (parsed.operands().contains(QString()))
        throw TUsageError{Translate(QStringLiteral("A path is empty"))};
    return parsed.operands();
}

int RunCheckCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    return RunReportingUsage(err, CheckTable.name, [&] { return CheckSite(ParseCheckArguments(arguments), out, err); });
}

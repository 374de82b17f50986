/*
 * Turns what goes wrong in a command into text on the error stream and an exit status. A command's
 * body runs inside RunReportingUsage, which catches a TUsageError and hands its message to
 * ReportUsage. Failures met while running go through ReportFailure, which leaves the status to its
 * caller. Both start with the same prefix and flush at the end.
 */
#include "cli/CommandMessages.h"

#include "cli/CommandArguments.h"
#include "i18n/Translation.h"
#include "util/StringUtils.h"

namespace {

// The most characters quoted from the fault on; near the content's end mid gives fewer.
constexpr qsizetype ExcerptLength = 24;

QString Prefix(const QString& command) {
    return command.isEmpty() ? QStringLiteral("zandrel: ")
                             : QStringLiteral("zandrel ") + command + QStringLiteral(": ");
}

// None has no text and leaves the switch for the empty string at the end.
QString FaultReason(TLinkContentFault fault) {
    switch (fault) {
    case TLinkContentFault::MarkupAfterLink:
        return Translate(QStringLiteral("part of the content would end up after the link"));
    case TLinkContentFault::LinkClosedEarly:
        return Translate(QStringLiteral("the content closes the link itself"));
    case TLinkContentFault::LinkEndSwallowed:
        return Translate(QStringLiteral("a comment or an element whose text runs on would take the link's end and "
                                        "the rest of the page"));
    case TLinkContentFault::ElementLeftOpen:
        return Translate(QStringLiteral("an element is left open"));
    case TLinkContentFault::MarkupRepaired:
        return Translate(QStringLiteral("a browser would drop, move or rewrite this markup"));
    case TLinkContentFault::None:
        break;
    }
    return QString();
}

} // namespace

// Only TUsageError is caught; another exception passes on to the caller.
int RunReportingUsage(QTextStream& err, const QString& command, const std::function<int()>& run) {
    try {
        return run();
    } catch (const TUsageError& error) {
        return ReportUsage(err, command, error.message);
    }
}

int ReportUsage(QTextStream& err, const QString& command, const QString& message) {
    err << Prefix(command) << message << '\n'
        << Translate(QStringLiteral("Try \"zandrel --help\" for the commands and their options.")) << '\n';
    err.flush();
    return ExitUsage;
}

void ReportFailure(QTextStream& err, const QString& command, const QStringList& lines) {
    err << Prefix(command) << lines.join(QLatin1Char('\n')) << '\n';
    err.flush();
}

QString LinkContentFaultText(const QString& content, const TLinkContentCheck& check) {
    // The position counts from 0 and the message from 1, so a fault at position 0 is told as
    // character 1.
    const QString excerpt = content.mid(check.position, ExcerptLength);
    return SafeFormat(Translate(QStringLiteral("The link content's markup reaches past the link at character %d "
                                               "(\"%s\"): %s")),
                      {int(check.position + 1), excerpt, FaultReason(check.fault)});
}

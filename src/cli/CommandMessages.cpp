#include "cli/CommandMessages.h"

#include "cli/CommandArguments.h"
#include "i18n/Translation.h"

namespace {

QString Prefix(const QString& command) {
    return command.isEmpty() ? QStringLiteral("zandrel: ")
                             : QStringLiteral("zandrel ") + command + QStringLiteral(": ");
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

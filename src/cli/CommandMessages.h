#pragma once

#include "html/LinkContent.h"

#include <QString>
#include <QTextStream>

#include <functional>

// The exit statuses of the commands.
inline constexpr int ExitSuccess = 0;
inline constexpr int ExitFailure = 1;
inline constexpr int ExitUsage = 2;

// Runs the command; a TUsageError it throws is told on err as "zandrel <command>: <message>"
// with a pointer to the help, and gives ExitUsage.
int RunReportingUsage(QTextStream& err, const QString& command, const std::function<int()>& run);

// Tells a usage error on err and gives ExitUsage; command may be empty.
int ReportUsage(QTextStream& err, const QString& command, const QString& message);

// Tells a failure on err as "zandrel <command>: " and the lines.
void ReportFailure(QTextStream& err, const QString& command, const QStringList& lines);

#pragma once

#include "cli/CommandArguments.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

// Whether the arguments (without the program's name) start the window: none at all, or only Qt's
// own options such as "-style fusion" or "--platform offscreen". Anything else is a command, or a
// usage error that RunCommandLine tells.
bool StartsWindow(const QStringList& arguments);

// The one line for a window that finds no display: that it needs one, and that the commands do not.
QString WindowWithoutDisplayText();

// Runs "code", "decoder", "protect", "check", "help [COMMAND]", "--help" (or "-h") or "--version"
// without a window; the version is read from the program file's version record. "--help" or "-h"
// after a command tells that command alone. Returns the exit status: 2 for an unknown command or
// option, with a message on err.
int RunCommandLine(const QStringList& arguments, const QString& programFile, QTextStream& out, QTextStream& err);

// RunCommandLine on the process's standard output and error. A standard output that cannot take
// everything (a full disk, a closed pipe, none at all) is told on standard error and gives status 1.
int RunCommandLineOnStandardStreams(const QStringList& arguments, const QString& programFile);

// Puts a file that takes no writing in the place of a closed standard output or error, before the
// program opens any other file: else the first file it opens would become its standard output, and
// a write would go into it, or fail with the wrong reason. A write to it fails as it should, with
// "Bad file descriptor".
void HoldClosedStandardStreams();

// The tables of the commands, in the order of the help.
QList<TCommandTable> CommandTables();

// "zandrel " and the version of the record, cut to three parts; empty when the file has no record.
QString VersionLine(const QString& programFile);

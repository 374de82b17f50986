#pragma once

#include <QStringList>
#include <QTextStream>

struct TCommandTable;

// The name, synopsis and summary of "zandrel check".
const TCommandTable& CheckCommandTable();

// The paths of the arguments after "check"; throws TUsageError when they give none or an empty one.
QStringList ParseCheckArguments(const QStringList& arguments);

// Runs CheckSite and gives its status: 0 no readable address, 1 some (or a file not read), 2 a
// usage error.
int RunCheckCommand(const QStringList& arguments, QTextStream& out, QTextStream& err);

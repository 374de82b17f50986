#pragma once

#include "cli/CommandArguments.h"

#include <QList>
#include <QString>

// The usage text of every command and option, as "zandrel --help" prints it: the synopses, then
// each command with what it does and its options, then what holds for all of them.
QString UsageText(const QList<TCommandTable>& commands);

// The usage text of one command, as "zandrel <command> --help" prints it: the same parts for it alone.
QString CommandUsageText(const TCommandTable& command);

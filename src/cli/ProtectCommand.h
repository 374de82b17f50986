#pragma once

#include "site/SiteProtect.h"

#include <QStringList>
#include <QTextStream>

struct TCommandTable;

// What "zandrel protect" is asked to do: the paths and the options for ProtectSite.
struct TProtectRequest {
    QStringList paths;
    TSiteProtectOptions options;
    bool xhtml = false; // the page on standard input ("-") is XHTML
};

// The name, synopsis and options of "zandrel protect".
const TCommandTable& ProtectCommandTable();

// The request of the arguments after "protect"; throws TUsageError when they do not make one.
TProtectRequest ParseProtectArguments(const QStringList& arguments);

// Runs ProtectSite and gives its status; 2 for a usage error.
int RunProtectCommand(const QStringList& arguments, QTextStream& out, QTextStream& err);

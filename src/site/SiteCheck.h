#pragma once

#include <QStringList>
#include <QTextStream>

// Reads the HTML files (*.html, *.htm, *.xhtml) at or below each path, walked as protect walks
// them, as an address harvester reads their source, and reports on out each address it finds,
// "PATH:LINE: ADDRESS (PLACE)", and last how many it found in how many files; a file it cannot
// read goes to err with the reason. Returns 0 when no address is readable, 1 when one is or a file
// could not be read.
int CheckSite(const QStringList& paths, QTextStream& out, QTextStream& err);

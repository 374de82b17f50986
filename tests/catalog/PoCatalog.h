#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One message of a PO file (msgctxt is not used by this program).
struct PoEntry {
    QString msgid;
    QString msgidPlural;    // empty unless the message tells a number
    QString msgstr;         // the first form of a plural entry
    QStringList msgstrs;    // every form of a plural entry, msgstr[0] first; the one msgstr otherwise
    QStringList references; // "file:line" from the "#:" comments
    bool fuzzy = false;
};

// Parses PO text; the header entry (empty msgid) is left out.
QList<PoEntry> ParsePo(const QString& text);
// The number of plural forms that the header of PO text names (its Plural-Forms), 0 without one.
int PluralFormCount(const QString& text);

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One message of a PO file (msgctxt and plural forms are not used by this program).
struct PoEntry {
    QString msgid;
    QString msgstr;         // the first form of a plural entry
    QStringList references; // "file:line" from the "#:" comments
    bool fuzzy = false;
};

// Parses PO text; the header entry (empty msgid) is left out.
QList<PoEntry> ParsePo(const QString& text);

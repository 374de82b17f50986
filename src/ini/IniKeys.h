#pragma once

#include "ini/CaseBlindName.h"
#include "ini/IniLine.h"
#include "ini/IniText.h"
#include "ini/NameTable.h"

#include <QString>
#include <QStringList>
#include <vector>

// The keys of one section, made when the program first looks into it: the first line of each key
// in the file, and the program's changes. A key that appears twice is read and written at its first
// place; the later copies are written back unchanged while the first exists.
class IniKeys {
public:
    explicit IniKeys(const IniText& text) : FText(&text) {}

    void indexLines(qsizetype from, qsizetype to); // the section's lines in that part of the text

    bool exists(const QString& key) const { return findLive(key) >= 0; }
    QString value(const QString& key, const QString& defaultValue) const;
    bool write(const QString& key, const QString& value); // whether anything changed
    bool remove(const QString& key);

    // What becomes of a line of the section when the document is written.
    enum class Fate { Copy, Skip, Rewrite };
    Fate fateOf(const IniLine& line) const;
    QString rewritten(const IniLine& line) const; // for Fate::Rewrite
    bool hasAdded() const { return FAddedCount > 0; }
    void appendAdded(QByteArray& out) const; // the keys the program added, as lines

    // The live key names of the section's lines, then of the added keys.
    void appendFileNames(QStringList& names, const IniLine& line) const;
    void appendAddedNames(QStringList& names) const;

private:
    struct Entry {
        qsizetype line = -1; // where the key's line begins in the text; -1 for a key the program added
        int edit = -1;       // its new value (and name, when added)
        bool removed = false;
    };
    struct Edit {
        QString key;
        QString value;
    };
    const IniText* FText;
    NameTable FTable;
    std::vector<Entry> FEntries;
    std::vector<Edit> FEdits;
    int FAddedCount = 0;

    uint32_t* slotOf(const CaseBlindName& name);
    int find(const CaseBlindName& name) const;
    int findLive(const QString& key) const;
    int findLine(const IniLine& line) const;
    QString keyOf(const Entry& entry) const;
    QString valueOf(const Entry& entry) const;
};

/*
 * Lays the program's changes over one section's file lines without altering the text. The name
 * table leads to an index in the entry list, and an entry points to a text line, an edit or both;
 * an edit's value goes before the line's. Entries are only marked as removed, not erased, so the
 * stored indexes stay good. When the document is written, fateOf decides each scanned line and
 * appendAdded supplies the keys that have no line.
 */
#include "ini/IniKeys.h"

#include "ini/CaseBlindName.h"

namespace {

QByteArrayView NameBytes(QByteArrayView text, const IniLine& line) {
    return text.sliced(line.nameFrom, line.nameTo - line.nameFrom);
}

} // namespace

void IniKeys::indexLines(qsizetype from, qsizetype to) {
    const QByteArrayView text = FText->text();
    for (qsizetype pos = from; pos < to;) {
        const IniLine line = ScanLine(text, pos, FText->checkEachLine());
        pos = line.next;
        if (line.kind != LineKind::Key)
            continue;
        const CaseBlindName name(NameBytes(text, line), line.cp1252);
        // Later copies get no entry of their own: after "a=1", a line "A=2" finds the first entry,
        // also when it stands in another indexed part.
        if (find(name) >= 0)
            continue;
        FTable.insert(name.hash(), uint32_t(FEntries.size()));
        FEntries.push_back({line.start});
    }
}

// Where the table holds the entry for the name: the first file line of the key, or one added later.
uint32_t* IniKeys::slotOf(const CaseBlindName& name) {
    // Equal hashes do not prove equal names, so the candidate's name is read again from its edit
    // or its line and compared.
    return FTable.find(name.hash(), [&](uint32_t candidate) {
        const Entry& e = FEntries[candidate];
        if (e.line < 0)
            return CaseBlindName(FEdits[size_t(e.edit)].key) == name;
        const IniLine line = ScanLine(FText->text(), e.line, FText->checkEachLine());
        return CaseBlindName(NameBytes(FText->text(), line), line.cp1252) == name;
    });
}

int IniKeys::find(const CaseBlindName& name) const {
    const uint32_t* id = const_cast<IniKeys*>(this)->slotOf(name);
    return id ? int(*id) : -1;
}

int IniKeys::findLive(const QString& key) const {
    const int id = find(CaseBlindName(key));
    return (id >= 0 && !FEntries[size_t(id)].removed) ? id : -1;
}

int IniKeys::findLine(const IniLine& line) const {
    return find(CaseBlindName(NameBytes(FText->text(), line), line.cp1252));
}

QString IniKeys::keyOf(const Entry& entry) const {
    if (entry.line < 0)
        return FEdits[size_t(entry.edit)].key;
    const IniLine line = ScanLine(FText->text(), entry.line, FText->checkEachLine());
    return LineText(FText->text(), line, line.nameFrom, line.nameTo);
}

QString IniKeys::valueOf(const Entry& entry) const {
    if (entry.edit >= 0)
        return FEdits[size_t(entry.edit)].value;
    const IniLine line = ScanLine(FText->text(), entry.line, FText->checkEachLine());
    return LineText(FText->text(), line, line.valueFrom, line.valueTo);
}

QString IniKeys::value(const QString& key, const QString& defaultValue) const {
    const int id = findLive(key);
    return id >= 0 ? valueOf(FEntries[size_t(id)]) : defaultValue;
}

bool IniKeys::write(const QString& key, const QString& value) {
    const CaseBlindName name(key);
    uint32_t* slot = slotOf(name);
    if (slot && !FEntries[*slot].removed) {
        Entry& e = FEntries[*slot];
        if (valueOf(e) == value)
            return false;
        // A file key gets its edit at the first change. The edit's key stays empty, because keyOf
        // takes the name from the line.
        if (e.edit < 0) {
            e.edit = int(FEdits.size());
            FEdits.push_back({});
        }
        FEdits[size_t(e.edit)].value = value;
        return true;
    }
    // New, or back after its removal: at the end of the section, where a later file copy cannot win.
    const uint32_t id = uint32_t(FEntries.size());
    FEntries.push_back({-1, int(FEdits.size())});
    FEdits.push_back({key, value});
    ++FAddedCount;
    // Pointing the slot at the new entry leaves the removed one unreachable by name, so fateOf
    // then skips all the key's file lines.
    if (slot)
        *slot = id;
    else
        FTable.insert(name.hash(), id);
    return true;
}

bool IniKeys::remove(const QString& key) {
    const int id = findLive(key);
    if (id < 0)
        return false;
    Entry& e = FEntries[size_t(id)];
    e.removed = true;
    if (e.line < 0)
        --FAddedCount;
    return true;
}

IniKeys::Fate IniKeys::fateOf(const IniLine& line) const {
    if (line.kind != LineKind::Key)
        return Fate::Copy;
    const int id = findLine(line);
    // The line must have been indexed before, because a name that is not found gives -1, which is
    // no valid index.
    const Entry& e = FEntries[size_t(id)];
    if (e.line == line.start) // the key's first line
        return e.removed ? Fate::Skip : (e.edit >= 0 ? Fate::Rewrite : Fate::Copy);
    // With "a=1" and "a=2", changing the key rewrites the first line and copies the second.
    // Removing it skips both, or "a=2" would come to life at the next reading.
    return (e.line >= 0 && !e.removed) ? Fate::Copy : Fate::Skip; // a later copy
}

QString IniKeys::rewritten(const IniLine& line) const {
    const Entry& e = FEntries[size_t(findLine(line))];
    // Blanks around the "=" are lost: "Key = old" with the new value 5 becomes "Key=5", with the
    // name spelled as in the file.
    return keyOf(e) + QLatin1Char('=') + FEdits[size_t(e.edit)].value;
}

void IniKeys::appendAdded(QByteArray& out) const {
    for (const Entry& e : FEntries) {
        if (e.line < 0 && !e.removed)
            FText->appendLine(out, keyOf(e) + QLatin1Char('=') + FEdits[size_t(e.edit)].value);
    }
}

void IniKeys::appendFileNames(QStringList& names, const IniLine& line) const {
    if (line.kind != LineKind::Key)
        return;
    const Entry& e = FEntries[size_t(findLine(line))];
    // A key that was removed and written again has no line now, so its name comes from
    // appendAddedNames instead.
    if (e.line == line.start && !e.removed)
        names.append(keyOf(e));
}

void IniKeys::appendAddedNames(QStringList& names) const {
    for (const Entry& e : FEntries) {
        if (e.line < 0 && !e.removed)
            names.append(keyOf(e));
    }
}

// The settings document.
//
// Reading: each line is trimmed (characters up to U+0020); empty lines are skipped; "[name]" opens a
// section; "key=value" splits at the first "="; section and key names compare case-folded.
// Nothing the user wrote is dropped on write-back:
// - Comment lines (";...") and lines that are no key (no "=", or "[" without a closing "]") stay
//   in place as inert lines. Such lines after an empty line and directly before a section header
//   travel with that header; lines before the first section are written first.
// - A section that appears twice is merged into the first; a key that appears twice is read and
//   written at its first place, the later copies are written back unchanged while the first exists.
// Writing: every section as "[name]", its lines and an empty line, CR LF line ends. Names and values
// are stored the way they read back: line breaks become spaces and ends are trimmed; in a key every
// "=" and a leading "[" or ";" become "_", since the format has no escape for them.
// Lookups go through hash indexes, so reading, writing and each access stay linear in the file size.
#include "ini/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <climits>
#include <optional>
#include <vector>

#include "i18n/Translation.h"
#include "ini/AtomicFile.h"
#include "ini/TextCodec.h"
#include "util/Errors.h"
#include "util/StringUtils.h"

namespace {

struct Entry {
    bool isKey = false; // else an inert line kept as it stood (in key)
    bool removed = false;
    QString key;
    QString value;
};

struct Section {
    QString name;
    QStringList leadingLines; // written before the header line
    std::vector<Entry> entries;
    QHash<QString, qsizetype> keyIndex; // folded key -> position of the key's live entry
};

QString Fold(const QString& name) {
    return name.toCaseFolded();
}

// A byte-order mark inside the text (files joined together) counts as blank: written back at the
// start of a file it would turn into the file's mark and change how the file reads.
bool IsBlank(QChar c) {
    return c.unicode() <= 0x20 || c.unicode() == 0xFEFF;
}

QString TrimLine(const QString& s) {
    qsizetype from = 0, to = s.size();
    while (from < to && IsBlank(s[from]))
        ++from;
    while (to > from && IsBlank(s[to - 1]))
        --to;
    return (from == 0 && to == s.size()) ? s : s.mid(from, to - from);
}

QString OneLine(QString s) {
    s.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return TrimLine(s);
}

QString KeyForm(const QString& key) {
    QString k = OneLine(key);
    k.replace(QLatin1Char('='), QLatin1Char('_'));
    if (k.startsWith(QLatin1Char('[')) || k.startsWith(QLatin1Char(';')))
        k[0] = QLatin1Char('_');
    return k;
}

std::optional<int> ParseInteger(const QString& s) {
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+')))
        negative = s[i++] == QLatin1Char('-');
    if (i == s.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > qint64(INT_MAX) + 1)
            return std::nullopt;
    }
    value = negative ? -value : value;
    if (value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

QString Crlf() {
    return QStringLiteral("\r\n");
}

} // namespace

struct TMemIniFile::Data {
    QString fileName;
    TextEncoding encoding = TextEncoding::Utf8;
    Section prologue;                               // lines before the first section
    std::vector<std::unique_ptr<Section>> sections; // null where a section was erased
    QHash<QString, size_t> sectionIndex;            // folded name -> position

    Section* find(const QString& name) const {
        const auto it = sectionIndex.constFind(Fold(OneLine(name)));
        return it == sectionIndex.constEnd() ? nullptr : sections[*it].get();
    }

    Section& findOrAdd(const QString& name) {
        const QString clean = OneLine(name);
        const QString folded = Fold(clean);
        const auto it = sectionIndex.constFind(folded);
        if (it != sectionIndex.constEnd())
            return *sections[*it];
        sections.push_back(std::make_unique<Section>());
        sections.back()->name = clean;
        sectionIndex.insert(folded, sections.size() - 1);
        return *sections.back();
    }

    const Entry* findKey(const QString& section, const QString& key) const {
        const Section* s = find(section);
        if (!s)
            return nullptr;
        const auto it = s->keyIndex.constFind(Fold(KeyForm(key)));
        return it == s->keyIndex.constEnd() ? nullptr : &s->entries[*it];
    }

    void parse(const QString& text);
    QString compose() const;
};

void TMemIniFile::Data::parse(const QString& text) {
    Section* current = &prologue;
    QStringList pending; // inert lines since the last empty line
    bool afterEmptyLine = true;
    auto flushPending = [&] {
        for (const QString& line : pending)
            current->entries.push_back({false, false, line, {}});
        pending.clear();
    };

    qsizetype pos = 0;
    while (pos <= text.size()) {
        qsizetype end = pos;
        while (end < text.size() && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n'))
            ++end;
        const QString line = TrimLine(text.mid(pos, end - pos));
        pos = end +
              ((end + 1 < text.size() && text[end] == QLatin1Char('\r') && text[end + 1] == QLatin1Char('\n')) ? 2 : 1);

        if (line.isEmpty()) {
            flushPending();
            afterEmptyLine = true;
            continue;
        }
        const bool bracketed = line.startsWith(QLatin1Char('['));
        if (bracketed && line.endsWith(QLatin1Char(']')) && line.size() >= 2) {
            const bool isNew = !find(TrimLine(line.mid(1, line.size() - 2)));
            Section& section = findOrAdd(TrimLine(line.mid(1, line.size() - 2)));
            if (isNew) {
                section.leadingLines = pending;
                pending.clear();
                current = &section;
            } else {
                current = &section;
                flushPending();
            }
            afterEmptyLine = false;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (line.startsWith(QLatin1Char(';')) || bracketed || eq < 0 || current == &prologue) {
            if (afterEmptyLine)
                pending.append(line);
            else
                current->entries.push_back({false, false, line, {}});
            continue;
        }
        flushPending();
        afterEmptyLine = false;
        Entry entry{true, false, TrimLine(line.left(eq)), TrimLine(line.mid(eq + 1))};
        const QString folded = Fold(entry.key);
        if (!current->keyIndex.contains(folded))
            current->keyIndex.insert(folded, qsizetype(current->entries.size()));
        current->entries.push_back(std::move(entry));
    }
    flushPending();
}

QString TMemIniFile::Data::compose() const {
    QString out;
    auto writeEntries = [&out](const Section& s) {
        for (size_t i = 0; i < s.entries.size(); ++i) {
            const Entry& e = s.entries[i];
            if (e.removed)
                continue;
            if (!e.isKey) {
                out += e.key + Crlf();
                continue;
            }
            // A later copy of a key only while the first still stands before it; else it would win.
            const auto live = s.keyIndex.constFind(Fold(e.key));
            if (live != s.keyIndex.constEnd() && *live <= qsizetype(i))
                out += e.key + QLatin1Char('=') + e.value + Crlf();
        }
    };
    if (!prologue.entries.empty()) {
        writeEntries(prologue);
        out += Crlf();
    }
    for (const auto& s : sections) {
        if (!s)
            continue;
        for (const QString& line : s->leadingLines)
            out += line + Crlf();
        out += QLatin1Char('[') + s->name + QLatin1Char(']') + Crlf();
        writeEntries(*s);
        out += Crlf();
    }
    return out;
}

TMemIniFile::TMemIniFile(const QString& fileName) : d(std::make_unique<Data>()) {
    d->fileName = fileName;
    const QFileInfo info(fileName);
    if (fileName.isEmpty() || !info.exists())
        return;
    auto fail = [&](const QString& reason) {
        throw ZandrelError(SafeFormat(Translate("Could not read the settings file \"%s\": %s"),
                                      {QDir::toNativeSeparators(fileName), reason}));
    };
    if (info.isDir())
        fail(Translate("it is a directory"));
    if (!info.isFile()) // a pipe or device would block or never end
        fail(Translate("it is not a regular file"));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        fail(file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        fail(file.errorString());
    DecodedText decoded = DecodeText(bytes);
    d->encoding = decoded.encoding;
    d->parse(decoded.text);
}

TMemIniFile::~TMemIniFile() = default;

QString TMemIniFile::FileName() const {
    return d->fileName;
}

QString TMemIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const {
    const Entry* e = d->findKey(section, key);
    return e ? e->value : defaultValue;
}

void TMemIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    Section& s = d->findOrAdd(section);
    const QString k = KeyForm(key);
    const QString folded = Fold(k);
    const auto it = s.keyIndex.constFind(folded);
    if (it != s.keyIndex.constEnd()) {
        s.entries[*it].value = OneLine(value);
        return;
    }
    s.keyIndex.insert(folded, qsizetype(s.entries.size()));
    s.entries.push_back({true, false, k, OneLine(value)});
}

int TMemIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const {
    const Entry* e = d->findKey(section, key);
    return e ? ParseInteger(e->value).value_or(defaultValue) : defaultValue;
}

void TMemIniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

bool TMemIniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const {
    const Entry* e = d->findKey(section, key);
    if (!e)
        return defaultValue;
    const std::optional<int> n = ParseInteger(e->value);
    return n ? *n != 0 : defaultValue;
}

void TMemIniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TMemIniFile::SectionExists(const QString& section) const {
    return d->find(section) != nullptr;
}

bool TMemIniFile::ValueExists(const QString& section, const QString& key) const {
    return d->findKey(section, key) != nullptr;
}

QStringList TMemIniFile::ReadSections() const {
    QStringList names;
    for (const auto& s : d->sections) {
        if (s)
            names.append(s->name);
    }
    return names;
}

QStringList TMemIniFile::ReadSection(const QString& section) const {
    QStringList keys;
    const Section* s = d->find(section);
    if (!s)
        return keys;
    for (size_t i = 0; i < s->entries.size(); ++i) {
        const Entry& e = s->entries[i];
        if (e.isKey && !e.removed && s->keyIndex.value(Fold(e.key), -1) == qsizetype(i))
            keys.append(e.key);
    }
    return keys;
}

void TMemIniFile::EraseSection(const QString& section) {
    const auto it = d->sectionIndex.constFind(Fold(OneLine(section)));
    if (it == d->sectionIndex.constEnd())
        return;
    d->sections[*it].reset();
    d->sectionIndex.erase(it);
}

void TMemIniFile::DeleteKey(const QString& section, const QString& key) {
    Section* s = d->find(section);
    if (!s)
        return;
    const auto it = s->keyIndex.constFind(Fold(KeyForm(key)));
    if (it == s->keyIndex.constEnd())
        return;
    s->entries[*it].removed = true;
    s->keyIndex.erase(it);
}

void TMemIniFile::UpdateFile() {
    auto fail = [&](const QString& reason) {
        throw ZandrelError(SafeFormat(Translate("Could not write the settings file \"%s\": %s"),
                                      {QDir::toNativeSeparators(d->fileName), reason}));
    };
    if (QFileInfo(d->fileName).isDir())
        fail(Translate("it is a directory"));
    const QByteArray bytes = EncodeText(d->compose(), d->encoding);
    try {
        WriteFileAtomically(d->fileName, bytes);
    } catch (const ZandrelError& e) {
        fail(e.message());
    }
}

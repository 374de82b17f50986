// The settings document keeps the file's bytes as read and parses only what it must: where each
// section begins and ends. A section's keys are indexed when the program first looks into it, and
// strings are made only for the names and values it asks for.
//
// Nothing the user wrote is lost or changed on write-back: lines the program did not change are
// written as they were read, byte for byte, line ends and all, and so are lines it cannot read (an
// 8-bit line that is not valid UTF-8 reads as Windows-1252). Changed and new lines are written in the
// file's encoding with CR LF; keys the program adds to a section follow its last line that is not
// empty, and a new section goes at the end, after an empty line and followed by one.
// - Comment lines (";...") and lines that are no key stay in place. Such lines after an empty line
//   and directly before a section header belong to that section, and go when it is erased.
// - A section that appears twice reads as one; its keys are added after its last part.
#include "ini/IniFile.h"

#include "i18n/Translation.h"
#include "ini/AtomicFile.h"
#include "ini/CaseBlindName.h"
#include "ini/IniKeys.h"
#include "ini/IniLine.h"
#include "ini/IniText.h"
#include "ini/IniValues.h"
#include "ini/NameTable.h"
#include "util/Errors.h"
#include "util/StringUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t None = UINT32_MAX;

// One stretch of the file that belongs to a section: its leading comments, its header line, its
// lines up to bodyEnd, then empty lines up to the next part.
struct Part {
    qsizetype lead = 0, header = 0, bodyEnd = 0;
    uint32_t section = 0;
    uint32_t nextOfSection = None;
};

struct Section {
    uint32_t firstPart = None, lastPart = None; // None for a section the program added
    bool erased = false;
    struct Opened {
        explicit Opened(const IniText& text) : keys(text) {}
        IniKeys keys;
        QString addedName;
    };
    std::unique_ptr<Opened> opened; // made when the program first looks into the section
};

[[noreturn]] void FailToWrite(const QString& fileName, const QString& reason) {
    throw ZandrelError(SafeFormat(Translate("Could not write the settings file \"%s\": %s"),
                                  {QDir::toNativeSeparators(fileName), reason}));
}

// Replaces the file with the bytes in one step: a reader sees the old file or the new one, and a
// failure at any step leaves the old file whole.
void SaveFileBytes(const QString& fileName, const std::vector<QByteArrayView>& pieces) {
    try {
        WriteFileAtomically(fileName, pieces);
    } catch (const ZandrelError& e) {
        FailToWrite(fileName, e.message());
    }
}

bool StartsWithMark(const QByteArray& bytes) {
    return bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

} // namespace

struct TMemIniFile::Data {
    QString fileName;
    IniText text;
    std::vector<Part> parts; // in file order
    std::vector<Section> sections;
    NameTable sectionTable;
    qsizetype prologueEnd = 0; // the lines before the first section
    bool changed = false;

    IniLine lineAt(qsizetype pos) const { return ScanLine(text.text(), pos, text.checkEachLine()); }
    qsizetype partEnd(size_t part) const { return part + 1 < parts.size() ? parts[part + 1].lead : text.text().size(); }

    void parse();
    void addPart(const IniLine& header, qsizetype lead);
    QString nameOf(const Section& s) const;
    CaseBlindName blindNameOf(const Section& s) const;
    uint32_t* slotOf(const CaseBlindName& name);
    Section* find(const QString& name);
    Section& findOrAdd(const QString& name);
    IniKeys& keysOf(Section& s);
    std::optional<int> readNumber(const QString& section, const QString& key);
    class ComposedFile compose();
    void composePart(size_t part, class PartWriter& out);
};

// About the number of section headers: the lines that begin with "[", counted quickly, to size the
// tables once. A header after blanks is left out; the tables then grow as usual.
static size_t CountHeaderLines(QByteArrayView t) {
    size_t count = 0;
    const char* at = t.data();
    const char* const end = at + t.size();
    while (at < end) {
        if (*at == '[')
            ++count;
        at = static_cast<const char*>(memchr(at, '\n', size_t(end - at)));
        if (!at)
            break;
        ++at;
    }
    return count;
}

void TMemIniFile::Data::parse() {
    const QByteArrayView t = text.text();
    const size_t headers = CountHeaderLines(t) + 64; // and room for the sections the program adds
    parts.reserve(headers);
    sections.reserve(headers);
    sectionTable.reserve(headers);
    qsizetype pending = -1; // comments since an empty line, which a header would take along
    bool afterEmptyLine = true;
    prologueEnd = t.size();
    for (qsizetype pos = 0; pos < t.size();) {
        const IniLine line = lineAt(pos);
        pos = line.next;
        Part* part = parts.empty() ? nullptr : &parts.back();
        if (line.kind == LineKind::Blank) {
            if (pending >= 0 && part)
                part->bodyEnd = line.start;
            pending = -1;
            afterEmptyLine = true;
        } else if (line.kind == LineKind::Header) {
            addPart(line, pending >= 0 ? pending : line.start);
            pending = -1;
            afterEmptyLine = false;
        } else if (line.kind == LineKind::Key && part) {
            pending = -1;
            part->bodyEnd = line.next;
            afterEmptyLine = false;
        } else if (afterEmptyLine) {
            pending = pending >= 0 ? pending : line.start;
        } else if (part) {
            part->bodyEnd = line.next;
        }
    }
    if (pending >= 0 && !parts.empty())
        parts.back().bodyEnd = t.size();
    if (!parts.empty())
        prologueEnd = parts.front().lead;
}

void TMemIniFile::Data::addPart(const IniLine& header, qsizetype lead) {
    const uint32_t partId = uint32_t(parts.size());
    const CaseBlindName name(text.text().sliced(header.nameFrom, header.nameTo - header.nameFrom), header.cp1252);
    const uint32_t* slot = slotOf(name);
    if (!slot) {
        sectionTable.insert(name.hash(), uint32_t(sections.size()));
        sections.emplace_back();
        sections.back().firstPart = sections.back().lastPart = partId;
    } else {
        Section& s = sections[*slot];
        parts[s.lastPart].nextOfSection = partId;
        s.lastPart = partId;
    }
    parts.push_back({lead, header.start, header.next, slot ? *slot : uint32_t(sections.size() - 1)});
}

QString TMemIniFile::Data::nameOf(const Section& s) const {
    if (s.firstPart == None)
        return s.opened->addedName;
    const IniLine header = lineAt(parts[s.firstPart].header);
    return LineText(text.text(), header, header.nameFrom, header.nameTo);
}

CaseBlindName TMemIniFile::Data::blindNameOf(const Section& s) const {
    if (s.firstPart == None)
        return CaseBlindName(s.opened->addedName);
    const IniLine header = lineAt(parts[s.firstPart].header);
    return CaseBlindName(text.text().sliced(header.nameFrom, header.nameTo - header.nameFrom), header.cp1252);
}

// Where the table holds the section of that name; an erased one stays there until the name returns.
uint32_t* TMemIniFile::Data::slotOf(const CaseBlindName& name) {
    return sectionTable.find(name.hash(), [&](uint32_t id) { return blindNameOf(sections[id]) == name; });
}

Section* TMemIniFile::Data::find(const QString& name) {
    const uint32_t* slot = slotOf(CaseBlindName(OneLine(name)));
    return (slot && !sections[*slot].erased) ? &sections[*slot] : nullptr;
}

Section& TMemIniFile::Data::findOrAdd(const QString& name) {
    const QString clean = OneLine(name);
    const CaseBlindName blind(clean);
    uint32_t* slot = slotOf(blind);
    if (slot && !sections[*slot].erased)
        return sections[*slot];
    const uint32_t id = uint32_t(sections.size());
    if (slot)
        *slot = id;
    else
        sectionTable.insert(blind.hash(), id);
    sections.emplace_back();
    sections.back().opened = std::make_unique<Section::Opened>(text);
    sections.back().opened->addedName = clean;
    return sections.back();
}

IniKeys& TMemIniFile::Data::keysOf(Section& s) {
    if (!s.opened) {
        s.opened = std::make_unique<Section::Opened>(text);
        for (uint32_t p = s.firstPart; p != None; p = parts[p].nextOfSection)
            s.opened->keys.indexLines(lineAt(parts[p].header).next, parts[p].bodyEnd);
    }
    return s.opened->keys;
}

std::optional<int> TMemIniFile::Data::readNumber(const QString& section, const QString& key) {
    Section* s = find(section);
    const QString k = KeyForm(key);
    if (!s || !keysOf(*s).exists(k))
        return std::nullopt;
    return ParseInteger(keysOf(*s).value(k, QString()));
}

// Whether the last line of the text from one line start to another is empty (blanks only).
static bool EndsWithBlankLine(QByteArrayView text, qsizetype from, qsizetype to, bool checkEach) {
    qsizetype end = to;
    if (end - 2 >= from && text[end - 1] == '\n' && text[end - 2] == '\r')
        end -= 2;
    else if (end > from && (text[end - 1] == '\n' || text[end - 1] == '\r'))
        --end;
    qsizetype start = end;
    while (start > from && text[start - 1] != '\n' && text[start - 1] != '\r')
        --start;
    return ScanLine(text, start, checkEach).kind == LineKind::Blank;
}

// Builds the written file: the file's own bytes where nothing changed, lines of the program's
// making elsewhere; keeps lines apart where the file's last line has no line end.
// The file as it is to be written: runs of the bytes as read, and the lines the program writes.
class ComposedFile {
public:
    QByteArray& owned() { // where written lines go: the last piece, when it is one of ours
        if (FPieces.empty() || FPieces.back().owned < 0) {
            FPieces.push_back({{}, int(FOwned.size())});
            FOwned.emplace_back();
        }
        return FOwned.back();
    }
    void view(QByteArrayView bytes) { FPieces.push_back({bytes, -1}); }
    // The last piece made ours, so that a line break can complete its last line (which may end in
    // half a UTF-16 unit). The pieces before it all end at whole lines.
    QByteArray& ownLast() {
        if (!FPieces.empty() && FPieces.back().owned < 0) {
            FOwned.emplace_back(FPieces.back().bytes.toByteArray());
            FPieces.back() = {{}, int(FOwned.size() - 1)};
        }
        return owned();
    }
    void prepend(const QByteArray& bytes) {
        FOwned.push_back(bytes);
        FPieces.insert(FPieces.begin(), {{}, int(FOwned.size() - 1)});
    }
    QByteArray start(qsizetype size) const { // the first bytes of the file
        QByteArray first;
        for (const Piece& piece : FPieces) {
            first += bytesOf(piece).first(std::min(size - first.size(), bytesOf(piece).size()));
            if (first.size() == size)
                break;
        }
        return first;
    }
    std::vector<QByteArrayView> pieces() const {
        std::vector<QByteArrayView> all;
        all.reserve(FPieces.size());
        for (const Piece& piece : FPieces)
            all.push_back(bytesOf(piece));
        return all;
    }

private:
    struct Piece {
        QByteArrayView bytes;
        int owned; // else -1: a view of the bytes as read
    };
    std::vector<Piece> FPieces;
    std::deque<QByteArray> FOwned;

    QByteArrayView bytesOf(const Piece& piece) const {
        return piece.owned < 0 ? piece.bytes : QByteArrayView(FOwned[size_t(piece.owned)]);
    }
};

// Writes the composed file. Runs of the file that are copied one after the other go out as one
// piece: a file whose sections are mostly untouched is written in a few large pieces, straight
// from the bytes as read.
class PartWriter {
public:
    PartWriter(const IniText& text, ComposedFile& out) : FText(text), FOut(out) {}
    void copy(qsizetype from, qsizetype to) {
        if (from >= to)
            return;
        if (from != FTo)
            flush();
        if (FFrom == FTo)
            FFrom = from;
        FTo = to;
        FLastCopy = {from, to}; // looked into only when a separator may be needed
        FLast = Last::Copied;
    }
    void line(const QString& text) {
        close();
        FText.appendLine(FOut.owned(), text);
        FLast = text.trimmed().isEmpty() ? Last::Blank : Last::Line;
    }
    void added(const IniKeys& keys) {
        if (!keys.hasAdded())
            return;
        close();
        keys.appendAdded(FOut.owned());
        FLast = Last::Line;
    }
    // A new section follows an empty line, as the sections the document writes do, unless it is
    // the first thing in the file.
    void separate() {
        flush();
        if (needsSeparator())
            line(QString());
    }
    bool needsSeparator() const {
        if (FLast == Last::Copied)
            return !EndsWithBlankLine(FText.text(), FLastCopy.first, FLastCopy.second, FText.checkEachLine());
        return FLast == Last::Line;
    }
    void flush() {
        if (FFrom == FTo)
            return;
        FOut.view(FText.bytesOf(FFrom, FTo));
        const QByteArrayView t = FText.text();
        FOpen = FTo == t.size() && t[t.size() - 1] != '\n' && t[t.size() - 1] != '\r';
        FFrom = FTo = 0;
    }

private:
    const IniText& FText;
    ComposedFile& FOut;
    qsizetype FFrom = 0, FTo = 0; // the run waiting to be copied
    bool FOpen = false;
    enum class Last { Nothing, Copied, Blank, Line }; // what was written last
    Last FLast = Last::Nothing;
    std::pair<qsizetype, qsizetype> FLastCopy; // the last run copied, for Last::Copied

    void close() {
        flush();
        if (FOpen)
            FText.appendLineBreak(FOut.ownLast());
        FOpen = false;
    }
};

void TMemIniFile::Data::composePart(size_t partId, PartWriter& out) {
    const Part& part = parts[partId];
    const qsizetype end = partEnd(partId);
    Section& s = sections[part.section];
    if (s.erased) {
        if (out.needsSeparator()) // the empty lines after it keep the part before it apart
            out.copy(part.bodyEnd, end);
        return;
    }
    if (!s.opened) {
        out.copy(part.lead, end);
        return;
    }
    const IniKeys& keys = s.opened->keys;
    const bool last = s.lastPart == partId;
    qsizetype pos = lineAt(part.header).next;
    out.copy(part.lead, pos);
    while (pos < end) {
        if (pos == part.bodyEnd && last)
            out.added(keys);
        const IniLine line = lineAt(pos);
        if (pos < part.bodyEnd) {
            switch (keys.fateOf(line)) {
            case IniKeys::Fate::Copy:
                out.copy(line.start, line.next);
                break;
            case IniKeys::Fate::Rewrite:
                out.line(keys.rewritten(line));
                break;
            case IniKeys::Fate::Skip:
                break;
            }
        } else {
            out.copy(line.start, line.next);
        }
        pos = line.next;
    }
    if (part.bodyEnd >= end && last)
        out.added(keys);
}

ComposedFile TMemIniFile::Data::compose() {
    ComposedFile out;
    out.view(text.mark());
    PartWriter writer(text, out);
    writer.copy(0, prologueEnd);
    for (size_t p = 0; p < parts.size(); ++p)
        composePart(p, writer);
    writer.flush();
    for (const Section& s : sections) {
        if (s.firstPart != None || s.erased)
            continue;
        writer.separate();
        writer.line(QLatin1Char('[') + s.opened->addedName + QLatin1Char(']'));
        writer.added(s.opened->keys);
        writer.line(QString());
    }
    // Erased sections may have left another part at the start: it must not read as a byte-order mark.
    if (text.mark().isEmpty() && StartsWithMark(out.start(3)))
        out.prepend("\r\n");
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
    // Read into a buffer of the file's size (readAll would leave room to grow), then whatever the
    // file gained meanwhile.
    QByteArray bytes(qMax<qint64>(info.size(), 0), Qt::Uninitialized);
    const qint64 got = file.read(bytes.data(), bytes.size());
    if (got < 0)
        fail(file.errorString());
    bytes.truncate(got);
    const QByteArray rest = file.readAll();
    if (file.error() != QFileDevice::NoError)
        fail(file.errorString());
    bytes += rest;
    d->text = IniText(std::move(bytes));
    d->parse();
}

TMemIniFile::~TMemIniFile() = default;

QString TMemIniFile::FileName() const {
    return d->fileName;
}

QString TMemIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const {
    Section* s = d->find(section);
    return s ? d->keysOf(*s).value(KeyForm(key), defaultValue) : defaultValue;
}

void TMemIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    if (d->keysOf(d->findOrAdd(section)).write(KeyForm(key), OneLine(value)))
        d->changed = true;
}

int TMemIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const {
    return d->readNumber(section, key).value_or(defaultValue);
}

void TMemIniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

bool TMemIniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const {
    const std::optional<int> n = d->readNumber(section, key);
    return n ? *n != 0 : defaultValue;
}

void TMemIniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TMemIniFile::SectionExists(const QString& section) const {
    return d->find(section) != nullptr;
}

bool TMemIniFile::ValueExists(const QString& section, const QString& key) const {
    Section* s = d->find(section);
    return s && d->keysOf(*s).exists(KeyForm(key));
}

QStringList TMemIniFile::ReadSections() const {
    QStringList names;
    for (const Section& s : d->sections) {
        if (!s.erased)
            names.append(d->nameOf(s));
    }
    return names;
}

QStringList TMemIniFile::ReadSection(const QString& section) const {
    QStringList names;
    Section* s = d->find(section);
    if (!s)
        return names;
    const IniKeys& keys = d->keysOf(*s);
    for (uint32_t p = s->firstPart; p != None; p = d->parts[p].nextOfSection) {
        for (qsizetype pos = d->lineAt(d->parts[p].header).next; pos < d->parts[p].bodyEnd;) {
            const IniLine line = d->lineAt(pos);
            keys.appendFileNames(names, line);
            pos = line.next;
        }
    }
    keys.appendAddedNames(names);
    return names;
}

void TMemIniFile::EraseSection(const QString& section) {
    Section* s = d->find(section);
    if (!s)
        return;
    s->erased = true;
    d->changed = true;
}

void TMemIniFile::DeleteKey(const QString& section, const QString& key) {
    Section* s = d->find(section);
    if (s && d->keysOf(*s).remove(KeyForm(key)))
        d->changed = true;
}

void TMemIniFile::UpdateFile() {
    if (QFileInfo(d->fileName).isDir())
        FailToWrite(d->fileName, Translate("it is a directory"));
    if (d->changed)
        SaveFileBytes(d->fileName, d->compose().pieces());
    else
        SaveFileBytes(d->fileName, {QByteArrayView(d->text.bytes())});
}

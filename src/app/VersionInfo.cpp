/*
 * Reads a version record out of a named section of an ELF file and turns it into the fields of
 * TFileVersionInfo. ReadVersionInfo maps or loads the file, ReadElfSection picks the layout for
 * its class and byte order, and findSection walks the section headers and copies the content out.
 * ParseVersionRecord then splits that copy into key and value pairs and takes the strings of one
 * language block. A failure on the way shows as an empty optional or false, not as an exception.
 */
#include "app/VersionInfo.h"

#include "i18n/Translation.h"

#include <QFile>
#include <QHash>
#include <QtEndian>

#include <cstring>
#include <elf.h>
#include <optional>

namespace {

// A read-only view of the file's bytes that answers every out-of-range read with "nothing", so
// that a damaged or hostile file cannot make the reader step outside it.
class ByteView {
public:
    // The view neither copies nor owns the bytes, so they must stay mapped or allocated as long as
    // it is in use.
    ByteView(const uchar* data, quint64 size, bool bigEndian) : FData(data), FSize(size), FBigEndian(bigEndian) {}

    quint64 size() const { return FSize; }
    // Subtracting instead of adding avoids wrap-around, since offset + length could pass 2^64 and
    // look small. With size 100, offset 90 and length 20 the test is 20 <= 10, which fails.
    bool contains(quint64 offset, quint64 length) const { return offset <= FSize && length <= FSize - offset; }

    template <typename T> std::optional<T> read(quint64 offset) const {
        if (!contains(offset, sizeof(T)))
            return std::nullopt;
        T value;
        // Copying works at any offset, where reading through a cast pointer would need an aligned
        // address.
        std::memcpy(&value, FData + offset, sizeof(T));
        return FBigEndian ? qFromBigEndian(value) : qFromLittleEndian(value);
    }

    // Does no range check of its own; callers must first have established with contains() that the
    // bytes they will touch are inside.
    const uchar* at(quint64 offset) const { return FData + offset; }

private:
    const uchar* FData;
    quint64 FSize;
    bool FBigEndian;
};

// The header fields needed here, with offset and size widened to 64 bits so that both ELF classes
// share the code after this point.
struct SectionHeader {
    quint32 name = 0;
    quint32 type = 0;
    quint64 offset = 0;
    quint64 size = 0;
    quint32 link = 0;
};

// The layout of the ELF class at hand: header field offsets and the section header reader.
template <typename Ehdr, typename Shdr> struct ElfLayout {
    static std::optional<SectionHeader> section(const ByteView& view, quint64 at) {
        const auto name = view.read<decltype(Shdr::sh_name)>(at + offsetof(Shdr, sh_name));
        const auto type = view.read<decltype(Shdr::sh_type)>(at + offsetof(Shdr, sh_type));
        const auto offset = view.read<decltype(Shdr::sh_offset)>(at + offsetof(Shdr, sh_offset));
        const auto size = view.read<decltype(Shdr::sh_size)>(at + offsetof(Shdr, sh_size));
        const auto link = view.read<decltype(Shdr::sh_link)>(at + offsetof(Shdr, sh_link));
        if (!name || !type || !offset || !size || !link)
            return std::nullopt;
        return SectionHeader{*name, *type, quint64(*offset), quint64(*size), *link};
    }

    // The content of the named section, or nothing when the file has no such section or any
    // offset or size of the way there lies outside the file.
    static std::optional<QByteArray> findSection(const ByteView& view, const char* wanted) {
        const auto shoff = view.read<decltype(Ehdr::e_shoff)>(offsetof(Ehdr, e_shoff));
        const auto shentsize = view.read<decltype(Ehdr::e_shentsize)>(offsetof(Ehdr, e_shentsize));
        const auto shnumField = view.read<decltype(Ehdr::e_shnum)>(offsetof(Ehdr, e_shnum));
        const auto shstrndxField = view.read<decltype(Ehdr::e_shstrndx)>(offsetof(Ehdr, e_shstrndx));
        // An entry size larger than Shdr is accepted, because the walk steps by the file's own
        // value. The lower bound also rules out zero, which is used as a divisor below.
        if (!shoff || !shentsize || !shnumField || !shstrndxField || *shoff == 0 || *shentsize < sizeof(Shdr))
            return std::nullopt;

        // Files with very many sections keep the real count and string-table index in section 0.
        const auto first = section(view, *shoff);
        if (!first)
            return std::nullopt;
        const quint64 count = *shnumField != 0 ? *shnumField : first->size;
        const quint64 strIndex = *shstrndxField != SHN_XINDEX ? *shstrndxField : first->link;
        // The division limits count before it is multiplied, so count * shentsize cannot wrap. A
        // file of 6400 bytes with 64-byte entries can have at most 100 headers.
        if (count == 0 || strIndex >= count || count > view.size() / *shentsize ||
            !view.contains(*shoff, count * *shentsize))
            return std::nullopt;

        const auto names = section(view, *shoff + strIndex * *shentsize);
        // A NOBITS section occupies no space in the file, so its offset and size describe no
        // readable bytes.
        if (!names || names->type == SHT_NOBITS || !view.contains(names->offset, names->size))
            return std::nullopt;

        const quint64 wantedSize = std::strlen(wanted) + 1;
        for (quint64 i = 0; i < count; ++i) {
            const auto header = section(view, *shoff + i * *shentsize);
            // A bad header is skipped and does not end the search. The test of the name offset
            // also keeps the subtraction for room from going below zero.
            if (!header || header->type == SHT_NOBITS || header->name >= names->size)
                continue;
            // The name must match including its terminating NUL, inside the string table.
            const quint64 room = names->size - header->name;
            // The room test must come first, as it keeps memcmp inside the string table. A section
            // with the right name but content outside the file is passed over too.
            if (room < wantedSize || std::memcmp(view.at(names->offset + header->name), wanted, wantedSize) != 0 ||
                !view.contains(header->offset, header->size))
                continue;
            // This constructor makes a deep copy, so the result outlives the mapping.
            return QByteArray(reinterpret_cast<const char*>(view.at(header->offset)), qsizetype(header->size));
        }
        return std::nullopt;
    }
};

std::optional<QByteArray> ReadElfSection(const uchar* data, quint64 size, const char* wanted) {
    // The size test comes first because the magic, class and encoding bytes all lie within the
    // first EI_NIDENT bytes.
    if (size < EI_NIDENT || std::memcmp(data, ELFMAG, SELFMAG) != 0)
        return std::nullopt;
    const uchar elfClass = data[EI_CLASS];
    const uchar encoding = data[EI_DATA];
    if (encoding != ELFDATA2LSB && encoding != ELFDATA2MSB)
        return std::nullopt;
    const ByteView view(data, size, encoding == ELFDATA2MSB);
    if (elfClass == ELFCLASS64)
        return ElfLayout<Elf64_Ehdr, Elf64_Shdr>::findSection(view, wanted);
    if (elfClass == ELFCLASS32)
        return ElfLayout<Elf32_Ehdr, Elf32_Shdr>::findSection(view, wanted);
    return std::nullopt;
}

// The record's entries: key, then value, each ended by a NUL byte; an unfinished last entry is
// dropped.
QHash<QString, QString> RecordEntries(const QByteArray& record, qsizetype from) {
    // For the bytes a NUL 1 NUL b NUL the result is just a = 1, since b has no ended value. An
    // empty value is kept, an empty key is skipped, and the first of two equal keys wins.
    QHash<QString, QString> entries;
    while (from < record.size()) {
        const qsizetype keyEnd = record.indexOf('\0', from);
        if (keyEnd < 0)
            break;
        const qsizetype valueEnd = record.indexOf('\0', keyEnd + 1);
        if (valueEnd < 0)
            break;
        const QString key = QString::fromUtf8(record.mid(from, keyEnd - from));
        if (!key.isEmpty() && !entries.contains(key))
            entries.insert(key, QString::fromUtf8(record.mid(keyEnd + 1, valueEnd - keyEnd - 1)));
        from = valueEnd + 1;
    }
    return entries;
}

} // namespace

bool ParseVersionRecord(const QByteArray& record, TFileVersionInfo& info) {
    // The NUL belongs to the comparison, so a longer word that merely begins with the magic is
    // refused.
    const QByteArray magic = QByteArray(VersionRecordMagic) + '\0';
    if (!record.startsWith(magic))
        return false;
    const QHash<QString, QString> entries = RecordEntries(record, magic.size());

    // The first block of the translation table names the language and code page whose strings
    // are read, as "040904E4".
    const QString translations = entries.value(QStringLiteral("\\VarFileInfo\\Translation"));
    // A table of "040904e4 040704b0" gives "040904E4". The lookup below is case-sensitive, so the
    // record's keys must spell the block in upper case.
    const QString block = translations.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty).toUpper();
    // A record without a translation table still counts as valid; the fields of info are left as
    // they were.
    if (block.isEmpty())
        return true;
    const QString prefix = QStringLiteral("\\StringFileInfo\\") + block + QLatin1Char('\\');
    info.Company = entries.value(prefix + QStringLiteral("CompanyName"));
    info.Description = entries.value(prefix + QStringLiteral("FileDescription"));
    info.Version = entries.value(prefix + QStringLiteral("FileVersion"));
    info.InternalName = entries.value(prefix + QStringLiteral("InternalName"));
    info.Copyright = entries.value(prefix + QStringLiteral("LegalCopyright"));
    info.Comments = entries.value(prefix + QStringLiteral("Comments"));
    return true;
}

bool ReadVersionInfo(const QString& fileName, TFileVersionInfo& info) {
    // Clearing first means that no field of an earlier file survives, whichever way the function
    // returns.
    info = TFileVersionInfo();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    if (size <= 0)
        return false;
    std::optional<QByteArray> record;
    if (const uchar* mapped = file.map(0, size)) {
        record = ReadElfSection(mapped, quint64(size), VersionRecordSection);
        // Unmapping here is possible because record already holds its own copy of the section.
        file.unmap(const_cast<uchar*>(mapped));
    } else {
        const QByteArray bytes = file.readAll();
        record = ReadElfSection(reinterpret_cast<const uchar*>(bytes.constData()), quint64(bytes.size()),
                                VersionRecordSection);
    }
    return record && ParseVersionRecord(*record, info);
}

QString VersionText(const QString& version, int parts) {
    QString text = version;
    for (int i = parts; i < 4; ++i) {
        const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
        if (dot < 0)
            break;
        text.truncate(dot);
    }
    return Translate(QStringLiteral("Version")) + QLatin1Char(' ') + text;
}

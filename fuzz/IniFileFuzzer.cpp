// The settings document keeps what it reads: a file read and written back without a change is the
// same bytes. After changes (a key rewritten, one deleted, a section erased, one added) the written
// file reads back as the document held it, and writing that again without a change gives the same
// bytes.
#include <QFile>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "ini/IniFile.h"
#include "util/Errors.h"

namespace {

struct Content {
    QStringList sections;
    QList<QStringList> keys;   // per section
    QList<QStringList> values; // per section, in key order
    bool operator==(const Content& other) const {
        return sections == other.sections && keys == other.keys && values == other.values;
    }
};

Content ContentOf(const TMemIniFile& ini) {
    Content c;
    c.sections = ini.ReadSections();
    for (const QString& section : c.sections) {
        FUZZ_CHECK(ini.SectionExists(section));
        const QStringList keys = ini.ReadSection(section);
        QStringList values;
        for (const QString& key : keys) {
            FUZZ_CHECK(ini.ValueExists(section, key));
            values << ini.ReadString(section, key, QStringLiteral("\x01missing"));
        }
        c.keys << keys;
        c.values << values;
    }
    return c;
}

void WriteBytes(const QString& fileName, const QByteArray& bytes) {
    QFile file(fileName);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(bytes) == bytes.size());
}

QByteArray ReadBytes(const QString& fileName) {
    QFile file(fileName);
    FUZZ_CHECK(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// Changes of each kind the document knows, on whatever sections the file has.
void Change(TMemIniFile& ini) {
    const QStringList sections = ini.ReadSections();
    if (!sections.isEmpty()) {
        const QStringList keys = ini.ReadSection(sections.first());
        if (!keys.isEmpty())
            ini.DeleteKey(sections.first(), keys.first());
        if (keys.size() > 1)
            ini.WriteString(sections.first(), keys.last(), QStringLiteral("changed ü"));
        ini.WriteString(sections.first(), QStringLiteral("History0"), QStringLiteral("@straße.de"));
    }
    if (sections.size() > 1)
        ini.EraseSection(sections[1]);
    ini.WriteInteger(QStringLiteral("Fuzz New"), QStringLiteral("Width"), 12);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString fileName = FuzzScratchDir() + QStringLiteral("/settings.ini");
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    WriteBytes(fileName, input);

    Content changed;
    {
        TMemIniFile ini(fileName);
        ContentOf(ini);
        ini.UpdateFile();
        FUZZ_CHECK(ReadBytes(fileName) == input);
        Change(ini);
        changed = ContentOf(ini);
        ini.UpdateFile();
    }
    const QByteArray written = ReadBytes(fileName);
    {
        TMemIniFile ini(fileName);
        FUZZ_CHECK(ContentOf(ini) == changed);
        ini.UpdateFile();
    }
    FUZZ_CHECK(ReadBytes(fileName) == written);
    return 0;
}

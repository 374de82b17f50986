// The settings document keeps what it reads: a file read, written back and read again gives the
// same sections, keys and values, and writing that again gives the same bytes.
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString fileName = FuzzScratchDir() + QStringLiteral("/settings.ini");
    WriteBytes(fileName, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));

    Content first;
    {
        TMemIniFile ini(fileName);
        first = ContentOf(ini);
        ini.UpdateFile();
    }
    const QByteArray written = ReadBytes(fileName);
    {
        TMemIniFile ini(fileName);
        FUZZ_CHECK(ContentOf(ini) == first);
        ini.UpdateFile();
    }
    FUZZ_CHECK(ReadBytes(fileName) == written);
    return 0;
}

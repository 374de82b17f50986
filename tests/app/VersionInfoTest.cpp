/*
 * Checks how a version record is found in a program file, how its bytes are parsed and how a
 * version is shortened for display. ReadVersionInfo gets the built program, altered copies of it
 * and files without a record, while ParseVersionRecord gets records put together in memory. The
 * copies go to temporary folders, so the built program that the tests share stays unchanged.
 */
#include "app/VersionInfo.h"
#include "support/Printers.h"
#include "support/TestEnv.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString ProgramFile = QStringLiteral(ZANDREL_PROGRAM_FILE);

// Builds the layout the parser expects: the magic, then keys and values in turn, each closed by a
// NUL. The parts "k" and "v" give the magic, NUL, k, NUL, v, NUL.
QByteArray Record(std::initializer_list<const char*> parts) {
    QByteArray bytes = QByteArray(VersionRecordMagic) + '\0';
    for (const char* part : parts)
        bytes += QByteArray(part) + '\0';
    return bytes;
}

// A copy of the program with some bytes of it replaced by others of the same length.
QString PatchedProgram(const QTemporaryDir& dir, const QByteArray& from, const QByteArray& to) {
    QByteArray bytes = ReadFileBytes(ProgramFile);
    const qsizetype at = bytes.indexOf(from);
    // ASSERT_GE cannot be used in a function that returns a value. When the pattern is absent the
    // test is marked failed and an unchanged copy is written.
    EXPECT_GE(at, 0) << from.constData();
    if (at >= 0)
        bytes.replace(at, from.size(), to);
    // The name is fixed, so a second call with the same folder overwrites the first copy: read
    // each copy before making the next.
    const QString path = dir.filePath(QStringLiteral("patched"));
    WriteFileBytes(path, bytes);
    return path;
}

} // namespace

TEST(ReadVersionInfo, ReadsTheRecordOfTheProgram) {
    TFileVersionInfo info;
    ASSERT_TRUE(ReadVersionInfo(ProgramFile, info));
    EXPECT_EQ(info.Company, QStringLiteral(ZANDREL_COMPANY));
    EXPECT_FALSE(info.Description.isEmpty());
    EXPECT_EQ(info.Version, QStringLiteral("2.0.0.0"));
    EXPECT_EQ(info.InternalName, QStringLiteral("Zandrel"));
    EXPECT_EQ(info.Copyright, QStringLiteral(ZANDREL_COPYRIGHT));
    EXPECT_TRUE(info.Comments.isEmpty());
}

TEST(ReadVersionInfo, FilesWithoutARecordGiveFalseAndAnEmptyRecord) {
    QTemporaryDir dir;
    const QString garbage = dir.filePath(QStringLiteral("garbage"));
    WriteFileBytes(garbage, QByteArray(5000, '\x7f'));
    const QString empty = dir.filePath(QStringLiteral("empty"));
    WriteFileBytes(empty, QByteArray());
    const QString elfHeaderOnly = dir.filePath(QStringLiteral("header-only"));
    // 64 bytes are exactly the header of a 64-bit ELF file, so the header is whole but the tables
    // it points to are missing.
    WriteFileBytes(elfHeaderOnly, ReadFileBytes(ProgramFile).left(64));
    // Cut in the middle: the section headers at the end of the file are gone.
    const QString truncated = dir.filePath(QStringLiteral("truncated"));
    const QByteArray program = ReadFileBytes(ProgramFile);
    WriteFileBytes(truncated, program.left(program.size() / 2));

    for (const QString& file : {QStringLiteral("/bin/true"), garbage, empty, elfHeaderOnly, truncated,
                                dir.filePath(QStringLiteral("missing")), dir.path()}) {
        // Filled beforehand, so that a failed read which left old values standing would be
        // noticed.
        TFileVersionInfo info{"a", "b", "c", "d", "e", "f"};
        EXPECT_FALSE(ReadVersionInfo(file, info)) << file.toStdString();
        EXPECT_TRUE(info.Company.isEmpty() && info.Version.isEmpty() && info.InternalName.isEmpty() &&
                    info.Comments.isEmpty())
            << file.toStdString();
    }
}

TEST(ReadVersionInfo, SectionHeadersPointingOutsideTheFileAreRefused) {
    QTemporaryDir dir;
    QByteArray bytes = ReadFileBytes(ProgramFile);
    // Byte 4 is the ELF class, and 2 means 64-bit. The offset used below holds only for that
    // layout.
    ASSERT_EQ(bytes[4], 2) << "64-bit program expected";
    // e_shoff of a 64-bit header lies at offset 0x28; point it just short of the end.
    const quint64 nearEnd = quint64(bytes.size() - 8);
    // Only 8 bytes remain after the new offset, less than a single 64-byte section header, so the
    // table would run past the end of the file.
    memcpy(bytes.data() + 0x28, &nearEnd, sizeof nearEnd);
    const QString path = dir.filePath(QStringLiteral("bad-shoff"));
    WriteFileBytes(path, bytes);
    TFileVersionInfo info;
    EXPECT_FALSE(ReadVersionInfo(path, info));
}

TEST(ReadVersionInfo, MissingEntriesStayEmptyButTheRecordCounts) {
    QTemporaryDir dir;
    TFileVersionInfo info;
    // The replacement has the same length, so the rest of the record keeps its place and only this
    // key goes unrecognised.
    ASSERT_TRUE(ReadVersionInfo(PatchedProgram(dir, "\\InternalName", "\\InternalNamX"), info));
    EXPECT_TRUE(info.InternalName.isEmpty());
    EXPECT_EQ(info.Version, QStringLiteral("2.0.0.0"));

    // A record whose translation names another block has no strings at all.
    const QByteArray key("\\Translation\0", 13);
    // The key carries its closing NUL, hence the explicit length of 13. With it the pattern
    // matches the translation's value and not the 040904E4 inside the other keys.
    const QByteArray english = key + "040904E4";
    const QByteArray german = key + "040704B0";
    ASSERT_TRUE(ReadVersionInfo(PatchedProgram(dir, english, german), info));
    EXPECT_TRUE(info.Version.isEmpty());
}

TEST(ParseVersionRecord, FollowsTheFirstTranslationBlock) {
    TFileVersionInfo info;
    EXPECT_TRUE(ParseVersionRecord(
        Record({"\\VarFileInfo\\Translation", "040704b0 040904E4", "\\StringFileInfo\\040904E4\\FileVersion", "9.9",
                "\\StringFileInfo\\040704B0\\FileVersion", "1.2.3.4", "\\StringFileInfo\\040704B0\\Comments", "note"}),
        info));
    // The first translation, 040704b0, decides, and its case does not matter. The 9.9 of the other
    // block is passed over although it comes earlier in the record.
    EXPECT_EQ(info.Version, QStringLiteral("1.2.3.4"));
    EXPECT_EQ(info.Comments, QStringLiteral("note"));

    EXPECT_FALSE(ParseVersionRecord(QByteArray("not a record"), info));
    // An entry cut short at the end of the section is dropped.
    EXPECT_TRUE(ParseVersionRecord(
        Record({"\\VarFileInfo\\Translation", "040904E4"}) + "\\StringFileInfo\\040904E4\\FileVersion", info));
    EXPECT_TRUE(info.Version.isEmpty());
}

TEST(VersionText, CutsTheVersionToItsFirstParts) {
    struct Case {
        const char* version;
        int parts;
        const char* expected;
    };
    const Case cases[] = {
        {"2.0.0.0", 3, "Version 2.0.0"},
        {"2.0.0.0", 4, "Version 2.0.0.0"},
        {"2.0.0.0", 1, "Version 2"},
        {"2.0", 3, "Version 2"},
        {"2", 1, "Version 2"},
        {"", 3, "Version "},
        // The built-in fallback loses its last dotted part like any version.
        {" Vers. 2.0", 3, "Version  Vers. 2"},
        {" Vers. 2.0", 2, "Version  Vers"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VersionText(QString::fromUtf8(c.version), c.parts), QString::fromUtf8(c.expected))
            << c.version << " / " << c.parts;
}

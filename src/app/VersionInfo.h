#pragma once

#include <QString>

// The version strings of an executable, one per entry of its version record's string table.
struct TFileVersionInfo {
    QString Company;      // "CompanyName"
    QString Description;  // "FileDescription"
    QString Version;      // "FileVersion"
    QString InternalName; // "InternalName"
    QString Copyright;    // "LegalCopyright"
    QString Comments;     // "Comments"
};

// Name of the ELF section that holds an executable's version record, and the text it begins with.
inline constexpr const char* VersionRecordSection = "zandrel_version";
inline constexpr const char* VersionRecordMagic = "ZANDREL-VERSION-RECORD-1";

// Reads the version record of an executable file. Clears the record first; false when the file
// cannot be read, is no ELF file or carries no version record. True when a record was found,
// whether or not it holds any of the entries.
bool ReadVersionInfo(const QString& fileName, TFileVersionInfo& info);

// Parses the bytes of a version record section (see ReadVersionInfo); false when they do not
// begin with the record's magic text.
bool ParseVersionRecord(const QByteArray& record, TFileVersionInfo& info);

// The translated word "Version", a space, and the version cut to its first parts dotted parts.
QString VersionText(const QString& version, int parts);

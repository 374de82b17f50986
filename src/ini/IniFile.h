#pragma once

#include <QString>
#include <QStringList>
#include <memory>

// In-memory INI document over one settings file: read whole on creation, written back whole by
// UpdateFile, where the lines it did not change stay as they were, byte for byte. Section and key
// names compare without regard to case; order is kept.
// A file that exists but cannot be read, and a file that cannot be written, raise ZandrelError.
class TMemIniFile {
public:
    explicit TMemIniFile(const QString& fileName); // a missing file gives an empty document
    ~TMemIniFile();
    TMemIniFile(const TMemIniFile&) = delete;
    TMemIniFile& operator=(const TMemIniFile&) = delete;

    // Not called by the program; kept as part of the settings document's interface.
    QString FileName() const;

    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    void WriteString(const QString& section, const QString& key, const QString& value);
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    void WriteInteger(const QString& section, const QString& key, int value);
    bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;
    void WriteBool(const QString& section, const QString& key, bool value);

    void EraseSection(const QString& section);

    // Not called by the program; kept as part of the settings document's interface.
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    QStringList ReadSections() const;
    QStringList ReadSection(const QString& section) const; // the key names, in file order
    void DeleteKey(const QString& section, const QString& key);

    void UpdateFile(); // writes the whole document back to its file, atomically

private:
    struct Data;
    std::unique_ptr<Data> d;
};

// The history and settings code takes the abstract INI object of the original design; our one
// document type serves for it.
using TCustomIniFile = TMemIniFile;

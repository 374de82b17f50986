#pragma once

#include "ini/IniFile.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

// A settings document that remembers its changes. It is read once; the changes made to it are
// kept as a journal, so that when another process has written the file in the meantime,
// UpdateFile reads the file again and makes the same changes on what is there now: the other
// writer's sections and keys survive wherever this program writes nothing.
class TSettingsStore {
public:
    explicit TSettingsStore(const QString& fileName); // reads the file; raises as TMemIniFile does
    ~TSettingsStore();
    TSettingsStore(const TSettingsStore&) = delete;
    TSettingsStore& operator=(const TSettingsStore&) = delete;

    QString FileName() const { return FFileName; }
    const TMemIniFile& Document() const { return *FDocument; }

    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& key);
    // A change that looks at the document it is made on, such as a merge with what is there: when
    // another process wrote the file meanwhile, it is made again on the file as it is then.
    void Merge(std::function<void(TMemIniFile&)> change);

    // Writes the whole document back; reads the file anew first when it changed since it was read.
    void UpdateFile();

private:
    struct FileStamp;
    using Change = std::function<void(TMemIniFile&)>;
    void Apply(Change change);
    std::unique_ptr<TMemIniFile> ReadDocument();

    QString FFileName;
    std::unique_ptr<FileStamp> FStamp; // the file as it was when the document was read
    std::unique_ptr<TMemIniFile> FDocument;
    std::vector<Change> FJournal; // the changes since the document was read or last written
};

// While a session over a settings file is open, every reader and writer of that file by name
// (ReadSettingsFile, ChangeSettingsFile) shares one document: the file is read once when the first
// session opens and written once when the last one closes.
class TSettingsSession {
public:
    explicit TSettingsSession(const QString& fileName); // the first session reads the file and may raise
    ~TSettingsSession();                                // closes, reporting a failed write
    TSettingsSession(const TSettingsSession&) = delete;
    TSettingsSession& operator=(const TSettingsSession&) = delete;

    // Leaves the shared document; the last session writes it, and raises when that fails.
    void Close();

private:
    QString FKey;
    bool FOpen = true;
};

// Reads the named settings file: the open session's document, else the file as it is now.
void ReadSettingsFile(const QString& fileName, const std::function<void(const TMemIniFile&)>& read);
// Changes the named settings file. With a session open the change goes into its document and
// reaches the file when the session closes; else the file is read, changed and written back, the
// write also happening when the change fails half-way. The change's failure passes on.
void ChangeSettingsFile(const QString& fileName, const std::function<void(TSettingsStore&)>& change);

// How many times this process has read and written a settings file as a whole (the tests count them).
int SettingsFileReads();
int SettingsFileWrites();

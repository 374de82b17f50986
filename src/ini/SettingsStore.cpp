#include "ini/SettingsStore.h"

#include "util/ErrorReport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <map>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int FileReads = 0;
int FileWrites = 0;

struct SharedDocument {
    std::unique_ptr<TSettingsStore> store;
    int sessions = 0;
};

// The open sessions' documents by absolute file name.
std::map<QString, SharedDocument>& Registry() {
    static std::map<QString, SharedDocument> registry;
    return registry;
}

// Different spellings must meet in one entry: "conf/../a.ini" in /home gives "/home/a.ini". The
// cleaning is textual, so a symbolic link and its target get separate documents.
QString RegistryKey(const QString& fileName) {
    return fileName.isEmpty() ? fileName : QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
}

TSettingsStore* SharedStore(const QString& fileName) {
    const auto it = Registry().find(RegistryKey(fileName));
    return it == Registry().end() ? nullptr : it->second.store.get();
}

// Runs of the program that end at the same moment take turns: each holds a lock on the settings
// file from its look at whether the file changed to its write. A writer replaces the file, so a
// lock won on a file that is no longer at the name is given up and taken on the new one. A file
// that is missing, cannot be opened or stays locked too long is written without the lock.
class SettingsFileLock {
public:
    explicit SettingsFileLock(const QString& fileName) {
        const QByteArray name = QFile::encodeName(fileName);
        for (int attempt = 0; attempt < 500 && !fileName.isEmpty(); ++attempt) {
            FFd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            if (FFd < 0)
                return;
            struct stat locked = {}, named = {};
            if (::fstat(FFd, &locked) != 0 || !S_ISREG(locked.st_mode))
                return;
            if (::flock(FFd, LOCK_EX | LOCK_NB) == 0) {
                if (::stat(name.constData(), &named) == 0 && named.st_dev == locked.st_dev &&
                    named.st_ino == locked.st_ino)
                    return;
            } else {
                QThread::msleep(10); // another run is writing
            }
            ::close(FFd);
            FFd = -1;
        }
    }
    ~SettingsFileLock() {
        if (FFd >= 0)
            ::close(FFd);
    }
    SettingsFileLock(const SettingsFileLock&) = delete;
    SettingsFileLock& operator=(const SettingsFileLock&) = delete;

private:
    int FFd = -1;
};

} // namespace

// What tells that another process wrote the file: it came or went, or its size, modification time
// (to the nanosecond) or identity changed; a file replaced by rename gets a new inode.
struct TSettingsStore::FileStamp {
    bool exists = false;
    qint64 size = 0;
    qint64 seconds = 0;
    qint64 nanoseconds = 0;
    quint64 device = 0;
    quint64 inode = 0;

    static FileStamp Of(const QString& fileName) {
        FileStamp stamp;
        struct stat info {};
        // A name that cannot be looked up gives the default stamp, so two looks at a missing file
        // compare equal.
        if (fileName.isEmpty() || ::stat(QFile::encodeName(fileName).constData(), &info) != 0)
            return stamp;
        stamp.exists = true;
        stamp.size = info.st_size;
        stamp.seconds = info.st_mtim.tv_sec;
        stamp.nanoseconds = info.st_mtim.tv_nsec;
        stamp.device = info.st_dev;
        stamp.inode = info.st_ino;
        return stamp;
    }

    bool operator==(const FileStamp& other) const {
        return exists == other.exists && size == other.size && seconds == other.seconds &&
               nanoseconds == other.nanoseconds && device == other.device && inode == other.inode;
    }
};

// FStamp must stay declared before FDocument, since members are built in that order and
// ReadDocument writes through FStamp.
TSettingsStore::TSettingsStore(const QString& fileName)
    : FFileName(fileName), FStamp(std::make_unique<FileStamp>()), FDocument(ReadDocument()) {}

TSettingsStore::~TSettingsStore() = default;

std::unique_ptr<TMemIniFile> TSettingsStore::ReadDocument() {
    // Stamped before reading: a write that comes during the read is seen at the end.
    const FileStamp stamp = FileStamp::Of(FFileName);
    auto document = std::make_unique<TMemIniFile>(FFileName);
    ++FileReads;
    *FStamp = stamp;
    return document;
}

// The change runs before it is journaled, so one that raises is not replayed later.
void TSettingsStore::Apply(Change change) {
    change(*FDocument);
    FJournal.push_back(std::move(change));
}

void TSettingsStore::WriteString(const QString& section, const QString& key, const QString& value) {
    // Captured by value, because the journal may run the function again after the arguments are
    // gone.
    Apply([=](TMemIniFile& ini) { ini.WriteString(section, key, value); });
}

void TSettingsStore::WriteInteger(const QString& section, const QString& key, int value) {
    Apply([=](TMemIniFile& ini) { ini.WriteInteger(section, key, value); });
}

void TSettingsStore::WriteBool(const QString& section, const QString& key, bool value) {
    Apply([=](TMemIniFile& ini) { ini.WriteBool(section, key, value); });
}

void TSettingsStore::EraseSection(const QString& section) {
    Apply([=](TMemIniFile& ini) { ini.EraseSection(section); });
}

void TSettingsStore::DeleteKey(const QString& section, const QString& key) {
    Apply([=](TMemIniFile& ini) { ini.DeleteKey(section, key); });
}

void TSettingsStore::Merge(std::function<void(TMemIniFile&)> change) {
    Apply(std::move(change));
}

void TSettingsStore::UpdateFile() {
    const SettingsFileLock lock(FFileName);
    if (!(*FStamp == FileStamp::Of(FFileName))) {
        std::unique_ptr<TMemIniFile> fresh = ReadDocument();
        for (const Change& change : FJournal)
            change(*fresh);
        FDocument = std::move(fresh);
    }
    FDocument->UpdateFile();
    ++FileWrites;
    *FStamp = FileStamp::Of(FFileName);
    FJournal.clear();
}

TSettingsSession::TSettingsSession(const QString& fileName) : FKey(RegistryKey(fileName)) {
    auto it = Registry().find(FKey);
    // The store is built before the insertion, so a read that raises leaves no entry behind.
    if (it == Registry().end())
        it = Registry().emplace(FKey, SharedDocument{std::make_unique<TSettingsStore>(fileName), 0}).first;
    ++it->second.sessions;
}

TSettingsSession::~TSettingsSession() {
    RunReported([this] { Close(); });
}

void TSettingsSession::Close() {
    if (!FOpen)
        return;
    // Cleared first, so that after a failed write the destructor does not count this session down
    // twice.
    FOpen = false;
    const auto it = Registry().find(FKey);
    if (--it->second.sessions > 0)
        return;
    // Out of the registry first: after a failed write the file's readers and writers go to the file.
    const std::unique_ptr<TSettingsStore> store = std::move(it->second.store);
    Registry().erase(it);
    store->UpdateFile();
}

void ReadSettingsFile(const QString& fileName, const std::function<void(const TMemIniFile&)>& read) {
    if (const TSettingsStore* shared = SharedStore(fileName)) {
        read(shared->Document());
        return;
    }
    const TMemIniFile ini(fileName);
    ++FileReads;
    read(ini);
}

void ChangeSettingsFile(const QString& fileName, const std::function<void(TSettingsStore&)>& change) {
    if (TSettingsStore* shared = SharedStore(fileName)) {
        change(*shared); // what was changed before a failure stays in the document
        return;
    }
    TSettingsStore store(fileName);
    try {
        change(store);
    } catch (...) {
        try {
            store.UpdateFile();
        } catch (...) {
            // the first failure is the one the caller hears of
        }
        throw;
    }
    // Outside the try block, so a failure here reaches the caller without a second write.
    store.UpdateFile();
}

int SettingsFileReads() {
    return FileReads;
}

int SettingsFileWrites() {
    return FileWrites;
}

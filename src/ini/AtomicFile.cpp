#include "ini/AtomicFile.h"

#include "i18n/Translation.h"
#include "util/Errors.h"
#include "util/SystemError.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

AtomicFileCalls& Calls() {
    return AtomicFileSystemCalls();
}

[[noreturn]] void Fail(int error) {
    throw ZandrelError(SystemErrorText(error));
}

void Check(int result) {
    if (result < 0)
        Fail(errno);
}

// A failure to make the new file or to give it the old one's name: permissions are the folder's.
[[noreturn]] void FailInFolder(int error) {
    if (error == EACCES || error == EPERM)
        throw FolderRefusedError(SystemErrorText(error));
    Fail(error);
}

QByteArray FolderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray NameOf(const QByteArray& path) {
    return path.mid(path.lastIndexOf('/') + 1);
}

QByteArray ReadLink(const QByteArray& path) {
    QByteArray target(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink(path.constData(), target.data(), size_t(target.size()));
        if (length < 0)
            Fail(errno);
        if (length < target.size())
            return target.left(length);
        target.resize(target.size() * 2); // may have been cut short
    }
}

// Where a chain of symbolic links ends; a link to a missing file ends at the missing file's path.
QByteArray FinalTarget(QByteArray path) {
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st = {};
        if (::lstat(path.constData(), &st) != 0) {
            if (errno == ENOENT)
                return path;
            Fail(errno);
        }
        if (!S_ISLNK(st.st_mode))
            return path;
        const QByteArray target = ReadLink(path);
        path = target.startsWith('/') ? target : FolderOf(path) + '/' + target;
    }
    Fail(ELOOP);
}

std::optional<struct stat> ExistingFile(const QByteArray& path) {
    struct stat st = {};
    if (::stat(path.constData(), &st) != 0) {
        if (errno == ENOENT)
            return std::nullopt;
        Fail(errno);
    }
    if (S_ISDIR(st.st_mode))
        Fail(EISDIR);
    // Replacing a device or pipe (a link to /dev/null, say) with a plain file would be a surprise.
    if (!S_ISREG(st.st_mode))
        throw ZandrelError(Translate("it is not a regular file"));
    return st;
}

mode_t CurrentUmask() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask);
            }
        }
    }
    const mode_t mask = ::umask(0); // older kernels: read it by setting it
    ::umask(mask);
    return mask;
}

QByteArray RandomSuffix() {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray suffix(6, '\0');
    for (char& c : suffix)
        c = letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    return suffix;
}

// A new file beside the target, removed again unless it has been renamed over the target.
class TemporaryFile {
public:
    explicit TemporaryFile(const QByteArray& target) {
        const QByteArray stem = FolderOf(target) + "/." + NameOf(target) + '.';
        for (int attempt = 0; attempt < 100; ++attempt) {
            FPath = stem + RandomSuffix();
            FFd = Calls().openTemporary(FPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
            if (FFd >= 0) {
                // Locked until it is in place or removed, so that a tidier of leftovers can tell a
                // file being written from one that a killed writer left.
                ::flock(FFd, LOCK_EX | LOCK_NB);
                FLock = ::fcntl(FFd, F_DUPFD_CLOEXEC, 0);
                return;
            }
            if (errno != EEXIST)
                FailInFolder(errno);
        }
        Fail(EEXIST);
    }
    ~TemporaryFile() {
        if (FFd >= 0)
            Calls().close(FFd);
        if (!FRenamed)
            Calls().unlink(FPath.constData());
        if (FLock >= 0)
            ::close(FLock);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int fd() const { return FFd; }

    // A failing close can still report a lost write; the descriptor is gone either way.
    void close() {
        const int fd = FFd;
        FFd = -1;
        Check(Calls().close(fd));
    }

    void renameOver(const QByteArray& target) {
        if (Calls().rename(FPath.constData(), target.constData()) != 0)
            FailInFolder(errno);
        FRenamed = true;
    }

private:
    QByteArray FPath;
    int FFd = -1;
    int FLock = -1; // a second descriptor of the file that holds its lock past close()
    bool FRenamed = false;
};

void WriteAll(int fd, QByteArrayView bytes) {
    const char* data = bytes.data();
    size_t left = size_t(bytes.size());
    while (left > 0) {
        const ssize_t written = Calls().write(fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            Fail(errno);
        if (written == 0)
            Fail(EIO); // no progress and no reason
        data += written;
        left -= size_t(written);
    }
}

// Root gives the file back to its owner; anyone else keeps at least its group where allowed.
void KeepOwner(int fd, const struct stat& old) {
    struct stat now = {};
    if (::fstat(fd, &now) != 0)
        Fail(errno);
    if (now.st_uid == old.st_uid && now.st_gid == old.st_gid)
        return;
    if (::geteuid() == 0) {
        Check(Calls().fchown(fd, old.st_uid, old.st_gid));
        return;
    }
    if (now.st_gid != old.st_gid && Calls().fchown(fd, uid_t(-1), old.st_gid) != 0 && errno != EPERM)
        Fail(errno);
}

void TakeOverModeAndOwner(int fd, const std::optional<struct stat>& old) {
    if (old)
        KeepOwner(fd, *old);
    Check(Calls().fchmod(fd, old ? old->st_mode & 07777 : 0666 & ~CurrentUmask()));
}

// Makes the rename itself durable. A folder that cannot be opened for reading, or a file system
// that cannot sync folders, has done all it can.
void SyncFolder(const QByteArray& folder) {
    const int fd = Calls().openFolder(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == EACCES)
            return;
        Fail(errno);
    }
    const int synced = Calls().syncFolder(fd);
    const int error = errno;
    ::close(fd);
    if (synced != 0 && error != EINVAL)
        Fail(error);
}

void ReplaceFile(const QByteArray& target, const std::optional<struct stat>& old,
                 const std::vector<QByteArrayView>& pieces) {
    TemporaryFile file(target);
    for (const QByteArrayView piece : pieces)
        WriteAll(file.fd(), piece);
    TakeOverModeAndOwner(file.fd(), old);
    Check(Calls().syncFile(file.fd()));
    file.close();
    file.renameOver(target); // rename replaces the name itself: a link there is never followed
    SyncFolder(FolderOf(target));
}

} // namespace

AtomicFileCalls AtomicFileCalls::System() {
    AtomicFileCalls calls;
    calls.openTemporary = [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); };
    calls.write = ::write;
    calls.fchown = ::fchown;
    calls.fchmod = ::fchmod;
    calls.syncFile = ::fsync;
    calls.close = ::close;
    calls.rename = ::rename;
    calls.openFolder = [](const char* path, int flags) { return ::open(path, flags); };
    calls.syncFolder = ::fsync;
    calls.unlink = ::unlink;
    return calls;
}

AtomicFileCalls& AtomicFileSystemCalls() {
    static AtomicFileCalls calls = AtomicFileCalls::System();
    return calls;
}

void WriteFileAtomically(const QString& fileName, const QByteArray& bytes) {
    WriteFileAtomically(fileName, std::vector<QByteArrayView>{QByteArrayView(bytes)});
}

void WriteFileAtomically(const QString& fileName, const std::vector<QByteArrayView>& pieces) {
    if (fileName.isEmpty())
        Fail(ENOENT);
    const QByteArray target = FinalTarget(QFile::encodeName(fileName));
    ReplaceFile(target, ExistingFile(target), pieces);
}

void ReplaceFileAtomically(const QString& fileName, const std::optional<struct stat>& old,
                           const std::vector<QByteArrayView>& pieces) {
    if (fileName.isEmpty())
        Fail(ENOENT);
    ReplaceFile(QFile::encodeName(fileName), old, pieces);
}

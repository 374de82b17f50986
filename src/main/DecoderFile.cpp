#include "main/DecoderFile.h"

#include "main/ScriptTexts.h"
#include "util/PathUtils.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct OpenedFile {
    int fd = -1;
    bool created = false;
};

// Opens the file for writing without truncating it, creating it when missing, and says whether
// this call created it. O_NONBLOCK keeps a FIFO without a reader from hanging the window.
OpenedFile OpenForWriting(const QByteArray& path) {
    const int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    for (int attempt = 0; attempt < 3; ++attempt) {
        int fd = ::open(path.constData(), flags | O_CREAT | O_EXCL, 0644);
        if (fd >= 0)
            return {fd, true};
        if (errno != EEXIST)
            return {};
        fd = ::open(path.constData(), flags);
        if (fd >= 0)
            return {fd, false};
        if (errno != ENOENT) // removed in between: try creating again
            return {};
    }
    return {};
}

// Exclusive access: fails at once when another holder has a lock of either kind on the file.
bool LockExclusively(int fd) {
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return false;
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
#ifdef F_OFD_SETLK
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0)
        return true;
    if (errno != EINVAL)
        return false;
#endif
    return ::fcntl(fd, F_SETLK, &lock) == 0;
}

bool MakeBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags != -1 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

bool EmptyFile(int fd) {
    struct stat st = {};
    if (::fstat(fd, &st) != 0)
        return false;
    return !S_ISREG(st.st_mode) || ::ftruncate(fd, 0) == 0;
}

bool WriteAll(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

// Data written to a regular file can still be lost on the way to the disk (a full or remote file
// system); fsync reports it. Files that cannot be synced (devices, pipes) say EINVAL.
bool Flush(int fd) {
    if (::fsync(fd) == 0)
        return true;
    return errno == EINVAL || errno == EROFS;
}

// Removes the name only while it still leads to the file that was opened.
void RemoveIfSameFile(const QByteArray& path, const struct stat& opened) {
    struct stat named = {};
    if (::stat(path.constData(), &named) == 0 && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino)
        ::unlink(path.constData());
}

} // namespace

QString DecoderFileName(const QString& directoryText) {
    return DirectoryWithDelimiter(directoryText) + QStringLiteral("decode.js");
}

bool WriteDecoderFile(const QString& fileName) {
    if (fileName.isEmpty())
        return false;
    const QByteArray path = QFile::encodeName(fileName);
    const OpenedFile file = OpenForWriting(path);
    if (file.fd < 0)
        return false;
    struct stat opened = {};
    bool ok = ::fstat(file.fd, &opened) == 0;
    bool touched = file.created; // a file whose content this call created or destroyed
    if (ok && LockExclusively(file.fd) && MakeBlocking(file.fd)) {
        touched = true;
        ok = EmptyFile(file.fd) && WriteAll(file.fd, DecoderFileText().toLatin1()) && Flush(file.fd);
    } else {
        ok = false;
    }
    if (!ok && touched)
        RemoveIfSameFile(path, opened); // while the locks still hold
    // A failing close can still report a lost write.
    if (::close(file.fd) != 0 && ok) {
        RemoveIfSameFile(path, opened);
        ok = false;
    }
    return ok;
}

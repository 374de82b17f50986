#include "site/PageFile.h"

#include "i18n/Translation.h"
#include "main/DecoderFile.h"
#include "util/SystemError.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString NoPermission() {
    return Translate(QStringLiteral("You have no permission to write it"));
}

// Reads to the end; empty on success.
QString ReadAll(int fd, qint64 sizeHint, QByteArray& bytes) {
    bytes.clear();
    bytes.reserve(qsizetype(sizeHint) + 1);
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return SystemErrorText(errno);
        if (got == 0)
            return QString();
        bytes.append(buffer, qsizetype(got));
    }
}

bool SameFileState(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

} // namespace

QString ReadPageFile(const QString& path, QByteArray& bytes, struct stat& read) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ELOOP ? Translate(QStringLiteral("It is a symbolic link")) : SystemErrorText(errno);
    QString reason;
    if (::fstat(fd, &read) != 0)
        reason = SystemErrorText(errno);
    else if (!S_ISREG(read.st_mode))
        reason = Translate(QStringLiteral("It is not a regular file"));
    else
        reason = ReadAll(fd, read.st_size, bytes);
    ::close(fd);
    return reason;
}

QString PageWriteRefusal(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    if (::geteuid() == 0) {
        struct stat st = {};
        if (::lstat(name.constData(), &st) != 0)
            return SystemErrorText(errno);
        return (st.st_mode & 0222) ? QString() : NoPermission();
    }
    if (::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) == 0)
        return QString();
    return errno == EACCES ? NoPermission() : SystemErrorText(errno);
}

QString ReplacePageFile(const QString& path, const QByteArray& bytes, const struct stat& read) {
    struct stat now = {};
    if (::lstat(QFile::encodeName(path).constData(), &now) != 0)
        return SystemErrorText(errno);
    if (!SameFileState(now, read))
        return Translate(QStringLiteral("It changed while it was being protected"));
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QString() : slash == 0 ? QStringLiteral("/") : path.left(slash);
    return WriteFileIntoFolder(folder, path.mid(slash + 1), bytes).reason;
}

/*
 * Provides a tiny tmpfs that can be filled to the last byte, so that later writes there fail for
 * lack of space. The constructor enters a private mount namespace first and mounts second, so the
 * mount stays in that namespace. An empty FSkipReason is also the sign that the mount exists.
 */
#include "support/FullFileSystem.h"
#include "support/PrivateMounts.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// Reads errno, so it must be called before anything else can change it.
QString Reason(const char* step) {
    return QStringLiteral("%1 failed: %2").arg(QLatin1String(step), QString::fromLocal8Bit(std::strerror(errno)));
}

// Writes chunks of the given size until the file system refuses; false on any other error.
bool WriteUntilFull(int fd, size_t chunk) {
    const QByteArray bytes(qsizetype(chunk), 'x');
    for (;;) {
        const ssize_t written = ::write(fd, bytes.constData(), chunk);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno == ENOSPC;
    }
}

} // namespace

FullFileSystem::FullFileSystem(const QString& mountPoint, int sizeKiB) : FMountPoint(mountPoint) {
    FSkipReason = EnterPrivateMountNamespace();
    if (!FSkipReason.isEmpty())
        return;
    const QByteArray options = "size=" + QByteArray::number(sizeKiB) + 'k';
    if (::mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.constData()) != 0)
        FSkipReason = Reason("mount -t tmpfs");
}

FullFileSystem::~FullFileSystem() {
    if (mounted())
        ::umount2(QFile::encodeName(FMountPoint).constData(), MNT_DETACH);
}

bool FullFileSystem::fill() {
    const QByteArray path = QFile::encodeName(FMountPoint + QStringLiteral("/filler"));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        FSkipReason = Reason("creating the filler");
        return false;
    }
    // Big chunks fill most of the space quickly; single bytes then use up a rest too small for
    // them.
    const bool full = WriteUntilFull(fd, 4096) && WriteUntilFull(fd, 1);
    // The reason is taken before close(), which may set errno itself.
    if (!full)
        FSkipReason = Reason("filling the disk");
    ::close(fd);
    return full;
}

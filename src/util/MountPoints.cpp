/*
 * Walks a directory tree depth first and gathers the directories that are mount points. A folder
 * is tested as a mount point before its entries are listed, which ends the descent there. Outside
 * Unix no path counts as one, so the result is empty.
 */
#include "util/MountPoints.h"

#include "util/FileStatus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace {

#ifdef Q_OS_UNIX
bool IsRealDirectory(const QString& path) {
    struct stat st;
    return LStat(path, st) && S_ISDIR(st.st_mode);
}
#else
bool IsRealDirectory(const QString& path) {
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink() && !info.isJunction();
}
#endif

void Collect(const QString& folder, QStringList& found) {
    if (IsMountPoint(folder)) {
        found << folder;
        return;
    }
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        // QDir::Dirs also lists links to directories; following one could leave the tree or loop
        // without end.
        if (IsRealDirectory(entry.filePath()))
            Collect(entry.filePath(), found);
    }
}

} // namespace

bool IsMountPoint(const QString& path) {
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
#ifdef STATX_ATTR_MOUNT_ROOT
    struct statx stx;
    // The mask says whether the flag is reported here at all; without it a clear bit proves
    // nothing, and the device comparison below decides.
    if (::statx(AT_FDCWD, name.constData(), AT_SYMLINK_NOFOLLOW, STATX_TYPE, &stx) == 0 &&
        (stx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT))
        return S_ISDIR(stx.stx_mode) && (stx.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
#endif
    struct stat st, parentSt;
    // Cleaning drops a trailing delimiter first: "/a/b/" gives the parent "/a", not "/a/b".
    const QString parent = QFileInfo(QDir::cleanPath(QFileInfo(path).absoluteFilePath())).path();
    return LStat(path, st) && S_ISDIR(st.st_mode) && LStat(parent, parentSt) && st.st_dev != parentSt.st_dev;
#else
    Q_UNUSED(path);
    return false;
#endif
}

QStringList MountPointsBelow(const QString& folder) {
    QStringList found;
    if (IsRealDirectory(folder))
        Collect(QDir::cleanPath(folder), found);
    return found;
}

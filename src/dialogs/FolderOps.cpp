#include "dialogs/FolderOps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "util/PathUtils.h"

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX
bool LStat(const QString& path, struct stat& st) {
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// A directory must be writable and searchable for its entries to be removed, and readable to be
// listed. Only real directories get here, so no link is followed.
void MakeDirectoryWritable(const QString& path) {
    struct stat st;
    if (LStat(path, st) && S_ISDIR(st.st_mode) && (st.st_mode & S_IRWXU) != S_IRWXU)
        ::chmod(QFile::encodeName(path).constData(), (st.st_mode & 07777) | S_IRWXU);
}

// A mount point (a bind mount included) is like a link: it leads elsewhere, and its contents are
// not ours to delete. Without the kernel's mount-root flag, a change of device tells.
bool IsMountPoint(const QString& path, const QString& parent) {
#ifdef STATX_ATTR_MOUNT_ROOT
    struct statx stx;
    if (::statx(AT_FDCWD, QFile::encodeName(path).constData(), AT_SYMLINK_NOFOLLOW, STATX_TYPE, &stx) == 0 &&
        (stx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT))
        return (stx.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
#endif
    struct stat st, parentSt;
    return LStat(path, st) && LStat(parent, parentSt) && S_ISDIR(st.st_mode) && st.st_dev != parentSt.st_dev;
}

bool RemoveLinkEntry(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    return ::unlink(name.constData()) == 0 || ::rmdir(name.constData()) == 0;
}

// A file's own permissions do not matter for its removal, only those of its directory.
bool RemoveFileEntry(const QString& path) {
    return ::unlink(QFile::encodeName(path).constData()) == 0;
}
#else
void MakeDirectoryWritable(const QString& path) {
    QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner | QFile::ReadOwner | QFile::ExeOwner);
}
bool IsMountPoint(const QString&, const QString&) {
    return false;
}
bool RemoveLinkEntry(const QString& path) {
    return QFile::remove(path) || QDir().rmdir(path);
}
bool RemoveFileEntry(const QString& path) {
    QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);
    return QFile::remove(path);
}
#endif

bool IsLinkOrMount(const QFileInfo& entry, const QString& parent) {
    return entry.isSymLink() || entry.isJunction() || IsMountPoint(entry.filePath(), parent);
}

void Count(bool ok, unsigned& success, unsigned& failures) {
    ++(ok ? success : failures);
}

QFileInfoList EntriesOf(const QString& dir) {
    return QDir(dir).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

void DeleteDirectoryTree(const QString& base, const QString& sub, bool deleteBase, unsigned& dirs, unsigned& files,
                         unsigned& failures) {
    const QString dir = sub.isEmpty() ? base : DirectoryWithDelimiter(base) + sub;
    if (sub.isEmpty() && QDir::cleanPath(QFileInfo(base).absoluteFilePath()) == QDir::rootPath()) {
        ++failures; // the whole file system is never deleted, however it is written
        return;
    }
    const QFileInfo info(dir);
    if (!info.isDir())
        return;
    if (info.isSymLink() || info.isJunction()) {
        // The chosen folder itself is a link: remove the link, leave its target alone.
        if (deleteBase || !sub.isEmpty())
            Count(RemoveLinkEntry(dir), dirs, failures);
        return;
    }
    MakeDirectoryWritable(dir);
    const QFileInfoList entries = EntriesOf(dir);

    for (const QFileInfo& entry : entries) {
        if (!IsValidEntryName(entry.fileName()) || !entry.isDir())
            continue;
        if (IsLinkOrMount(entry, dir))
            Count(RemoveLinkEntry(entry.filePath()), dirs, failures);
        else
            DeleteDirectoryTree(base, DirectoryWithDelimiter(sub) + entry.fileName(), deleteBase, dirs, files,
                                failures);
    }

    bool allFilesDeleted = true;
    for (const QFileInfo& entry : entries) {
        if (!IsValidEntryName(entry.fileName()) || entry.isDir())
            continue; // directories and directory links were handled above
        const bool ok = RemoveFileEntry(entry.filePath());
        Count(ok, files, failures);
        allFilesDeleted = allFilesDeleted && ok;
    }
    if (!allFilesDeleted)
        return;

    if (deleteBase || !sub.isEmpty())
        Count(QDir().rmdir(dir), dirs, failures);
}

bool CreateDirectoryWithParents(const QString& path) {
    return !path.isEmpty() && QDir().mkpath(path);
}

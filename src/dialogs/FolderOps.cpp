#include "dialogs/FolderOps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "dialogs/DialogsText.h"
#include "util/FileStatus.h"
#include "util/MountPoints.h"
#include "util/PathUtils.h"
#include "util/StringUtils.h"
#include "util/SystemError.h"

#ifdef Q_OS_UNIX
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX
// A directory must be writable and searchable for its entries to be removed, and readable to be
// listed. Only real directories get here, so no link is followed.
void MakeDirectoryWritable(const QString& path) {
    // Adds the owner's three bits and keeps the rest, set-id and sticky bits included: 0555
    // becomes 0755. A failure is not told here; it shows when the entries cannot be removed.
    struct stat st;
    if (LStat(path, st) && S_ISDIR(st.st_mode) && (st.st_mode & S_IRWXU) != S_IRWXU)
        ::chmod(QFile::encodeName(path).constData(), (st.st_mode & 07777) | S_IRWXU);
}

bool RemoveLinkEntry(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    // unlink takes a symbolic link, rmdir a directory such as a mount point. Nothing behind the
    // entry is deleted, since rmdir refuses a folder that is not empty.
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
bool RemoveLinkEntry(const QString& path) {
    return QFile::remove(path) || QDir().rmdir(path);
}
bool RemoveFileEntry(const QString& path) {
    // Windows does not delete a read-only file, so it is made writable first.
    QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);
    return QFile::remove(path);
}
#endif

// A mount point (a bind mount included) is like a link: it leads elsewhere, and its contents are
// not ours to delete.
bool IsLinkOrMount(const QFileInfo& entry) {
    return entry.isSymLink() || entry.isJunction() || IsMountPoint(entry.filePath());
}

void Count(bool ok, unsigned& success, unsigned& failures) {
    ++(ok ? success : failures);
}

QFileInfoList EntriesOf(const QString& dir) {
    // Hidden and System bring in dot files, sockets and broken links; an entry missing from the
    // list would stay and keep its folder from being removed.
    return QDir(dir).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

void DeleteDirectoryTree(const QString& base, const QString& sub, bool deleteBase, unsigned& dirs, unsigned& files,
                         unsigned& failures) {
    const QString dir = sub.isEmpty() ? base : DirectoryWithDelimiter(base) + sub;
    // Cleaned before comparing, so "/usr/.." counts as the root too.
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
    // Before the listing, which would come out empty without the right to read.
    MakeDirectoryWritable(dir);
    const QFileInfoList entries = EntriesOf(dir);

    for (const QFileInfo& entry : entries) {
        if (!IsValidEntryName(entry.fileName()) || !entry.isDir())
            continue;
        if (IsLinkOrMount(entry))
            Count(RemoveLinkEntry(entry.filePath()), dirs, failures);
        else
            DeleteDirectoryTree(base, DirectoryWithDelimiter(sub) + entry.fileName(), deleteBase, dirs, files,
                                failures);
    }

    bool allFilesDeleted = true;
    // QFileInfo caches what it was asked, so a folder removed in the first pass still answers as a
    // directory here and is not taken for a file.
    for (const QFileInfo& entry : entries) {
        if (!IsValidEntryName(entry.fileName()) || entry.isDir())
            continue; // directories and directory links were handled above
        const bool ok = RemoveFileEntry(entry.filePath());
        Count(ok, files, failures);
        allFilesDeleted = allFilesDeleted && ok;
    }
    // With a file left, rmdir could only fail and count the same trouble again. The folder above
    // does try: when base/a/f stays, f counts as one failure, a as none, and base as one if
    // deleteBase is set.
    if (!allFilesDeleted)
        return;

    if (deleteBase || !sub.isEmpty())
        Count(QDir().rmdir(dir), dirs, failures);
}

namespace {

// Gives the empty string for a usable name. Empty parts were dropped by the split, so "a//b" has
// two parts and "/" has none.
QString NameReason(const QStringList& parts) {
    if (parts.isEmpty())
        return Tr("The name is empty");
    for (const QString& part : parts) {
        if (part.trimmed().isEmpty())
            return Tr("The name or one of its parts is blank");
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            return Tr("The name must not hold the parts \".\" and \"..\"");
    }
    return QString();
}

#ifdef Q_OS_UNIX
long NameMax(const QByteArray& folder) {
    // pathconf gives -1 on failure and also where there is no limit; NAME_MAX stands in for both.
    const long max = ::pathconf(folder.constData(), _PC_NAME_MAX);
    return max > 0 ? max : NAME_MAX;
}

// Counts bytes of the encoded names, not characters. Levels that do not exist yet are measured by
// the parent's limit.
bool TooLong(const QByteArray& parent, const QStringList& parts) {
    qsizetype total = parent.size();
    for (const QString& part : parts) {
        const qsizetype size = QFile::encodeName(part).size();
        if (size > NameMax(parent))
            return true;
        total += 1 + size;
    }
    // PATH_MAX includes the closing NUL, hence ">=". A parent of 10 bytes with parts of 3 and 4
    // gives 10 + 4 + 5 = 19.
    return total >= PATH_MAX;
}

bool IsLinkAt(int folder, const QByteArray& name) {
    struct stat st;
    return ::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

// Level by level from the parent, each level opened without following a link, so that nothing
// is made outside it.
QString MakeLevels(const QByteArray& parent, const QStringList& parts) {
    int fd = ::open(parent.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return SystemErrorText(errno);
    for (const QString& part : parts) {
        const QByteArray name = QFile::encodeName(part);
        // A level that exists already is fine here; whether it is a folder shows when it is
        // opened.
        if (::mkdirat(fd, name.constData(), 0777) != 0 && errno != EEXIST) {
            const int error = errno;
            ::close(fd);
            return SystemErrorText(error);
        }
        const int next = ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // Kept now, because the lookup and the close that follow may change errno. The error of a
        // refused link does not name the cause plainly, so IsLinkAt asks separately.
        const int error = errno;
        const bool link = next < 0 && IsLinkAt(fd, name);
        ::close(fd);
        if (next < 0)
            return link ? SafeFormat(Tr("\"%s\" is a symbolic link"), {part}) : SystemErrorText(error);
        fd = next;
    }
    ::close(fd);
    return QString();
}
#endif

} // namespace

TNewFolderResult CreateSubfolder(const QString& parent, const QString& name) {
    // The path is set before the checks, so a refusal carries it too.
    TNewFolderResult result{DirectoryWithDelimiter(parent) + name, QString()};
    if (parent.isEmpty() || !IsRootedPath(parent)) {
        result.reason = Tr("No folder is selected");
        return result;
    }
    // The system calls would end the name at the NUL and make a different folder.
    if (result.path.contains(QChar(0))) {
        result.reason = Tr("The name holds a NUL character");
        return result;
    }
    const QStringList parts = name.split(PathDelimiter(), Qt::SkipEmptyParts);
    result.reason = NameReason(parts);
    if (!result.reason.isEmpty())
        return result;
#ifdef Q_OS_UNIX
    const QByteArray encodedParent = QFile::encodeName(parent);
    result.reason = TooLong(encodedParent, parts) ? SystemErrorText(ENAMETOOLONG) : MakeLevels(encodedParent, parts);
#else
    if (!QDir().mkpath(result.path))
        result.reason = Tr("The folder could not be made");
#endif
    return result;
}

QString RenameRefusal(const QString& path) {
    if (QDir::cleanPath(path) == QDir::rootPath())
        return Tr("The root of the file system cannot be renamed");
    if (IsMountPoint(path))
        return Tr("A mounted folder cannot be renamed");
    return QString();
}

namespace {

QString NewNameReason(const QString& name) {
    if (name.trimmed().isEmpty())
        return Tr("The name is empty");
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return Tr("The name must not hold the parts \".\" and \"..\"");
    if (name.contains(QChar(0)))
        return Tr("The name holds a NUL character");
    if (name.contains(PathDelimiter()) || name.contains(QLatin1Char('/')))
        return Tr("The name must not hold a path delimiter");
    return QString();
}

#ifdef Q_OS_UNIX
// Renames without replacing an entry of the new name; where the file system cannot promise that,
// an entry that is there already is looked for first.
int RenameNoReplace(const QByteArray& from, const QByteArray& to) {
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    struct stat st;
    if (::lstat(to.constData(), &st) == 0)
        return EEXIST;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}
#endif

} // namespace

QString RenameEntry(const QString& path, const QString& name) {
    QString reason = RenameRefusal(path);
    if (reason.isEmpty())
        reason = NewNameReason(name);
    if (!reason.isEmpty())
        return reason;
    const QString target = DirectoryWithDelimiter(QFileInfo(path).path()) + name;
#ifdef Q_OS_UNIX
    const int error = RenameNoReplace(QFile::encodeName(path), QFile::encodeName(target));
    if (error == EEXIST)
        return SafeFormat(Tr("\"%s\" exists already"), {name});
    return error == 0 ? QString() : SystemErrorText(error);
#else
    if (QFileInfo::exists(target))
        return SafeFormat(Tr("\"%s\" exists already"), {name});
    return QDir().rename(path, target) ? QString() : Tr("The entry could not be renamed");
#endif
}

/*
 * Reads pages and replaces them without ever writing into the page itself: the new bytes go to a
 * temporary file in the same folder, which then swaps names with the page. The struct stat filled
 * in at reading travels with the bytes, and each later step compares the file with it to notice a
 * change made meanwhile. A replacement runs prepare, a sync of the file system, commit, and, where
 * the old blocks are to be freed early, another sync and emptyOld; its destructor clears up
 * whatever state was reached. Functions that return a QString give the reason for a failure, and
 * an empty one means success.
 */
#include "site/PageFile.h"

#include "i18n/Translation.h"
#include "site/PageAttributes.h"
#include "site/SiteWalk.h"
#include "util/FileLock.h"
#include "util/SystemError.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// TemporaryName builds names from these two and IsTemporaryPageName takes them apart again, so a
// change to either makes the leftovers of earlier runs unrecognisable.
constexpr char TemporaryMark[] = ".zandrel-";
constexpr int TemporaryLetters = 6;

QString NoPermission() {
    return Translate(QStringLiteral("You have no permission to write it"));
}

QString Changed() {
    return Translate(QStringLiteral("It changed while it was being protected"));
}

QString Removed() {
    return Translate(QStringLiteral("It was removed while it was being protected"));
}

// Reads to the end; empty on success.
QString ReadAll(int fd, qint64 sizeHint, QByteArray& bytes) {
    bytes.clear();
    // The size is only a hint: the loop reads until read returns 0, so a file that has grown or
    // shrunk since the fstat is still read to its end.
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

QString WriteAll(int fd, const QByteArray& bytes) {
    for (qsizetype at = 0; at < bytes.size();) {
        const ssize_t written = ::write(fd, bytes.constData() + at, size_t(bytes.size() - at));
        if (written < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes sets no errno and would repeat forever, so it counts as an I/O error.
        if (written <= 0)
            return SystemErrorText(written < 0 ? errno : EIO);
        at += written;
    }
    return QString();
}

// The same file, with the same bytes as far as its times tell.
bool SameContent(const struct stat& a, const struct stat& b) {
    // The change time is left out because a rename may itself update it; this comparison must
    // still hold for a page that has just been swapped out.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// With the change time, a chmod, a chown or a rewrite whose modification time was set back counts
// as a change too.
bool SameFileState(const struct stat& a, const struct stat& b) {
    return SameContent(a, b) && a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

QByteArray TemporaryName(const QByteArray& name) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // For "index.html" this gives a name like ".index.html.zandrel-aB3xY9".
    QByteArray temporary = '.' + name + TemporaryMark;
    for (int i = 0; i < TemporaryLetters; ++i)
        temporary += letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    return temporary;
}

// True for an empty string as well, so callers check the length themselves.
bool IsAlphanumeric(const QByteArray& letters) {
    for (const char c : letters)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

void CloseFd(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

QString ReadPageFile(const TSiteFolder& folder, const QByteArray& name, QByteArray& bytes, struct stat& read) {
    // O_NOFOLLOW makes a symbolic link fail with ELOOP, and O_NONBLOCK keeps the open from waiting
    // for a writer when the name is a FIFO, which the S_ISREG test then turns down.
    const int fd = ::openat(folder.fd(), name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ELOOP ? Translate(QStringLiteral("It is a symbolic link")) : SystemErrorText(errno);
    QString reason;
    // The state is taken before the bytes, so that a write during the reading shows up as a
    // difference when prepare compares.
    if (::fstat(fd, &read) != 0)
        reason = SystemErrorText(errno);
    else if (!S_ISREG(read.st_mode))
        reason = Translate(QStringLiteral("It is not a regular file"));
    else
        reason = ReadAll(fd, read.st_size, bytes);
    ::close(fd);
    return reason;
}

QString ReadPageFile(const QString& path, QByteArray& bytes, struct stat& read) {
    QByteArray name;
    const TSiteFolderPtr folder = OpenFolderOfFile(QFile::encodeName(path), name);
    return folder ? ReadPageFile(*folder, name, bytes, read) : SystemErrorText(errno);
}

QString PageWriteRefusal(const TSiteFolder& folder, const QByteArray& name) {
    // Root passes the access check whatever the mode says, so for root the mode bits decide: 0444
    // & 0222 is 0 and is refused, while 0644 leaves 0200 and is accepted.
    if (::geteuid() == 0) {
        struct stat st = {};
        if (::fstatat(folder.fd(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return SystemErrorText(errno);
        return (st.st_mode & 0222) ? QString() : NoPermission();
    }
    // AT_EACCESS asks for the effective user, the one the later opens run as, instead of the real
    // one.
    if (::faccessat(folder.fd(), name.constData(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) == 0)
        return QString();
    return errno == EACCES ? NoPermission() : SystemErrorText(errno);
}

QString PageWriteRefusal(const QString& path) {
    QByteArray name;
    const TSiteFolderPtr folder = OpenFolderOfFile(QFile::encodeName(path), name);
    return folder ? PageWriteRefusal(*folder, name) : SystemErrorText(errno);
}

// Until FPlaced is set, FTemporary names the unused new file, which is removed here; after an
// exchange the same name belongs to the old page, which is removeOld's business.
TPageReplacement::~TPageReplacement() {
    removeOld();
    CloseFd(FFd);
    if (!FPlaced && !FTemporary.isEmpty())
        ::unlinkat(FFolder->fd(), FTemporary.constData(), 0);
    CloseFd(FPage);
}

// On failure, whatever was opened or created so far stays in the members for the destructor to
// close and remove.
QString TPageReplacement::prepare(const TSiteFolderPtr& folder, const QByteArray& name, const QByteArray& bytes,
                                  const struct stat& read) {
    FFolder = folder;
    FName = name;
    FRead = read;
    FPage = ::openat(folder->fd(), name.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat page = {};
    if (FPage < 0)
        return errno == ENOENT ? Removed() : SystemErrorText(errno);
    // The open descriptor is compared, not the name, so what is locked and later emptied is the
    // very file that was read.
    if (::fstat(FPage, &page) != 0 || !SameFileState(page, read))
        return Changed();
    if (!LockExclusively(FPage))
        return Translate(QStringLiteral("It is in use by another program"));
    // O_EXCL refuses a name that exists, so a clash (EEXIST) only leads to another random name;
    // any other error ends the attempt at once.
    for (int attempt = 0; FFd < 0 && attempt < 100; ++attempt) {
        const QByteArray temporary = TemporaryName(name);
        FFd = ::openat(folder->fd(), temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0600);
        if (FFd < 0 && errno != EEXIST)
            return SystemErrorText(errno);
        if (FFd >= 0)
            FTemporary = temporary;
    }
    if (FFd < 0)
        return SystemErrorText(EEXIST);
    ::flock(FFd, LOCK_EX | LOCK_NB); // tells a run at the same time that it is no leftover
    TakeOverOwner(FFd, read);
    CopyExtendedAttributes(FPage, FFd);
    return WriteAll(FFd, bytes);
}

QString TPageReplacement::commit() {
    const int folder = FFolder->fd();
    struct stat now = {};
    if (::fstatat(folder, FName.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? Removed() : SystemErrorText(errno);
    // The look goes by name, so a page that another program replaced by a rename shows a different
    // inode here, though FPage still refers to the old file.
    if (!SameFileState(now, FRead))
        return Changed();
    // The page's mode goes on the new file just before it takes the page's name, so that a run
    // killed in between leaves the page readable as before, and a leftover is 0600 until then.
    if (::fchmod(FFd, FRead.st_mode & 07777) != 0)
        return SystemErrorText(errno);
    // The exchange is one step: it never brings back a page removed after the look above, and what
    // it swaps out is looked at afterwards. A file system without it (some network and FUSE file
    // systems) gets a plain rename, which leaves the short time between the look and the rename.
    bool exchanged = ::renameat2(folder, FTemporary.constData(), folder, FName.constData(), RENAME_EXCHANGE) == 0;
    if (!exchanged && errno == ENOENT)
        return Removed();
    // EINVAL and ENOSYS are taken to mean that the exchange is not supported, and lead to the
    // plain rename below.
    if (!exchanged && errno != EINVAL && errno != ENOSYS)
        return SystemErrorText(errno);
    if (exchanged) {
        struct stat out = {};
        // FTemporary now names what stood in the page's place. If that is not the file that was
        // read, a second exchange puts it back, and FPlaced stays false so that the destructor
        // removes the new file.
        if (::fstatat(folder, FTemporary.constData(), &out, AT_SYMLINK_NOFOLLOW) != 0 || !SameContent(out, FRead)) {
            ::renameat2(folder, FTemporary.constData(), folder, FName.constData(), RENAME_EXCHANGE);
            return Changed();
        }
    } else if (::renameat(folder, FTemporary.constData(), folder, FName.constData()) != 0) {
        return SystemErrorText(errno);
    }
    FPlaced = true;
    // A plain rename leaves no old name behind, so there is nothing to empty or remove afterwards.
    FOldLeft = exchanged;
    return QString();
}

void TPageReplacement::removeOld() {
    if (FOldLeft)
        ::unlinkat(FFolder->fd(), FTemporary.constData(), 0);
    FOldLeft = false;
}

// FPage follows the file and not the name, so after the exchange it still refers to the old page.
// Returns nothing when no emptied file is left for the caller to remove.
std::optional<TEmptiedPage> TPageReplacement::emptyOld() {
    if (!FOldLeft)
        return std::nullopt;
    // Truncating would empty the file under all its names, so a page with a second hard link only
    // loses this name and keeps its bytes.
    struct stat old = {};
    // A write lease is granted only while no other file descriptor is open on the file, and makes
    // any program that opens it meanwhile wait until it is given back.
    if (::fstat(FPage, &old) != 0 || old.st_nlink != 1 || ::fcntl(FPage, F_SETLEASE, F_WRLCK) != 0) {
        removeOld();
        return std::nullopt;
    }
    const bool emptied = ::ftruncate(FPage, 0) == 0;
    ::fcntl(FPage, F_SETLEASE, F_UNLCK);
    if (!emptied) {
        removeOld();
        return std::nullopt;
    }
    // From here the caller has to remove the emptied file, with RemoveEmptiedPage; the destructor
    // no longer does.
    FOldLeft = false;
    return TEmptiedPage{FFolder, FTemporary, old.st_ino};
}

// The name may have been taken by another file or the file written to since, so it goes only if it
// has the same inode and is still empty.
void RemoveEmptiedPage(const TEmptiedPage& page) {
    struct stat now = {};
    if (::fstatat(page.folder->fd(), page.name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
        now.st_ino == page.inode && S_ISREG(now.st_mode) && now.st_size == 0)
        ::unlinkat(page.folder->fd(), page.name.constData(), 0);
}

QString SyncFileSystemOf(const TSiteFolder& folder) {
    return ::syncfs(folder.fd()) == 0 ? QString() : SystemErrorText(errno);
}

void SyncFolder(const TSiteFolder& folder) {
    ::fsync(folder.fd());
}

QString ReplacePageFile(const TSiteFolderPtr& folder, const QByteArray& name, const QByteArray& bytes,
                        const struct stat& read) {
    TPageReplacement replacement;
    QString reason = replacement.prepare(folder, name, bytes, read);
    // Without this sync a crash after the exchange could leave the page's name on a file whose
    // bytes never reached the disk.
    if (reason.isEmpty())
        reason = SyncFileSystemOf(*folder);
    if (reason.isEmpty())
        reason = replacement.commit();
    if (reason.isEmpty())
        SyncFolder(*folder);
    return reason;
}

QString ReplacePageFile(const QString& path, const QByteArray& bytes, const struct stat& read) {
    QByteArray name;
    const TSiteFolderPtr folder = OpenFolderOfFile(QFile::encodeName(path), name);
    return folder ? ReplacePageFile(folder, name, bytes, read) : SystemErrorText(errno);
}

// Makes the page's name a further hard link to toName's file, without writing any bytes.
QString LinkPageName(const TSiteFolderPtr& folder, const QByteArray& name, const struct stat& read,
                     const TSiteFolder& toFolder, const QByteArray& toName) {
    struct stat now = {};
    if (::fstatat(folder->fd(), name.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? Removed() : SystemErrorText(errno);
    // Size and times are not compared: removing another name of the same file already changes its
    // change time.
    if (now.st_dev != read.st_dev || now.st_ino != read.st_ino)
        return Changed();
    // linkat never replaces an existing name, so the link is made under a temporary one and then
    // exchanged with the page. Both folders must be on one file system.
    const QByteArray temporary = TemporaryName(name);
    if (::linkat(toFolder.fd(), toName.constData(), folder->fd(), temporary.constData(), 0) != 0)
        return SystemErrorText(errno);
    const int fd = folder->fd();
    QString reason;
    if (::renameat2(fd, temporary.constData(), fd, name.constData(), RENAME_EXCHANGE) == 0) {
        struct stat out = {};
        if (::fstatat(fd, temporary.constData(), &out, AT_SYMLINK_NOFOLLOW) != 0 || out.st_ino != read.st_ino) {
            ::renameat2(fd, temporary.constData(), fd, name.constData(), RENAME_EXCHANGE);
            reason = Changed();
        }
    } else if (errno == ENOENT) {
        reason = Removed();
    } else if (errno != EINVAL || ::renameat(fd, temporary.constData(), fd, name.constData()) != 0) {
        reason = SystemErrorText(errno);
    }
    ::unlinkat(fd, temporary.constData(), 0); // the old file's name, or the link that was not needed
    return reason;
}

bool IsTemporaryPageName(const QByteArray& name) {
    // For ".a.html.zandrel-Ab12Cd", 22 characters long, mark is 22 - 6 - 9 = 7, and the page name
    // is the 6 characters from 1, "a.html". A mark below 2 would leave no page name between the
    // dot and the mark.
    const qsizetype mark = name.size() - TemporaryLetters - qsizetype(sizeof TemporaryMark - 1);
    if (!name.startsWith('.') || mark < 2 || name.mid(mark, sizeof TemporaryMark - 1) != TemporaryMark)
        return false;
    if (!IsAlphanumeric(name.mid(name.size() - TemporaryLetters)))
        return false;
    return IsPageName(QFile::decodeName(name.mid(1, mark - 1)));
}

bool IsTemporaryDecoderName(const QByteArray& name) {
    constexpr qsizetype SuffixLetters = 6;
    for (const QLatin1String decoder : {QLatin1String(".decode.js."), QLatin1String(".zandrel.js.")})
        if (name.size() == decoder.size() + SuffixLetters && name.startsWith(decoder))
            return IsAlphanumeric(name.mid(decoder.size()));
    return false;
}

// The inode is the one the caller saw under this name. A run still at work holds a lock on its new
// file, so the flock fails at once and the file stays; false means that nothing was removed.
bool RemoveLeftoverFile(const TSiteFolder& folder, const QByteArray& name, ino_t inode) {
    const int fd = ::openat(folder.fd(), name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st = {};
    const bool ours =
        ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_ino == inode && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    const bool removed = ours && ::unlinkat(folder.fd(), name.constData(), 0) == 0;
    ::close(fd);
    return removed;
}

#include "site/PageAttributes.h"

#include <QByteArray>

#include <algorithm>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// The names of the file's extended attributes, each ended by a NUL; empty where it has none.
QByteArray AttributeNames(int fd) {
    for (int attempt = 0; attempt < 3; ++attempt) { // the list may grow between the two calls
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size <= 0)
            return QByteArray();
        QByteArray names(qsizetype(size), '\0');
        const ssize_t got = ::flistxattr(fd, names.data(), size_t(names.size()));
        if (got >= 0)
            return names.left(qsizetype(got));
    }
    return QByteArray();
}

QByteArray AttributeValue(int fd, const char* name, bool& ok) {
    const ssize_t size = ::fgetxattr(fd, name, nullptr, 0);
    QByteArray value(qsizetype(std::max<ssize_t>(size, 0)), '\0');
    const ssize_t got = size < 0 ? -1 : ::fgetxattr(fd, name, value.data(), size_t(value.size()));
    ok = got >= 0;
    return value.left(qsizetype(std::max<ssize_t>(got, 0)));
}

} // namespace

void TakeOverOwner(int fd, const struct stat& page) {
    struct stat now = {};
    if (::fstat(fd, &now) != 0 || (now.st_uid == page.st_uid && now.st_gid == page.st_gid))
        return;
    // A refusal leaves the new file the process's own, as a file it creates would be.
    const bool root = ::geteuid() == 0;
    if ((root || now.st_gid != page.st_gid) && ::fchown(fd, root ? page.st_uid : uid_t(-1), page.st_gid) != 0)
        return;
}

void CopyExtendedAttributes(int pageFd, int fd) {
    const QByteArray names = AttributeNames(pageFd);
    for (qsizetype at = 0; at < names.size(); at = names.indexOf('\0', at) + 1) {
        const char* name = names.constData() + at;
        bool ok = false;
        const QByteArray value = AttributeValue(pageFd, name, ok);
        if (ok)
            (void)::fsetxattr(fd, name, value.constData(), size_t(value.size()), 0);
        if (names.indexOf('\0', at) < 0)
            break;
    }
}

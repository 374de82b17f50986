/*
 * Wraps directory descriptors in shared TSiteFolder objects; the descriptor is closed when the
 * last pointer to it goes.
 */
#include "site/SiteFolder.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

TSiteFolderPtr Held(int fd) {
    return fd < 0 ? nullptr : std::make_shared<const TSiteFolder>(fd);
}

} // namespace

TSiteFolder::~TSiteFolder() {
    ::close(FFd);
}

TSiteFolderPtr OpenSiteFolder(const QByteArray& path) {
    return Held(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

TSiteFolderPtr OpenSiteSubfolder(const TSiteFolder& parent, const QByteArray& name) {
    return Held(::openat(parent.fd(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

TSiteFolderPtr OpenFolderOfFile(const QByteArray& path, QByteArray& name) {
    // "a/b.html" gives the folder "a" and the name "b.html"; for "/b.html" the part before the
    // slash is empty, so the root is named outright.
    const qsizetype slash = path.lastIndexOf('/');
    name = path.mid(slash + 1);
    if (slash < 0)
        return OpenSiteFolder(QByteArrayLiteral("."));
    return OpenSiteFolder(slash == 0 ? QByteArrayLiteral("/") : path.left(slash));
}

void RaiseOpenFileLimit() {
    struct rlimit limit = {};
    // Only the soft limit moves, up to the hard one, which needs no privilege.
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

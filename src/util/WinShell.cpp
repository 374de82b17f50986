#include "util/WinShell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <vector>

// liblnk's header pulls in libbfio's for one function that is not used here, and Debian ships no
// libbfio header with it; its feature switch is turned off before the main header is read.
#include <liblnk/features.h>
#undef LIBLNK_HAVE_BFIO
#include <liblnk.h>

#include "util/MountPoints.h"
#include "util/PathUtils.h"

namespace {

using PathSizeFn = int (*)(liblnk_file_t*, size_t*, liblnk_error_t**);
using PathFn = int (*)(liblnk_file_t*, uint16_t*, size_t, liblnk_error_t**);

// One of the link's stored paths; empty when the link holds none.
QString LinkPath(liblnk_file_t* file, PathSizeFn sizeOf, PathFn read) {
    size_t size = 0;
    if (sizeOf(file, &size, nullptr) != 1 || size == 0)
        return QString();
    std::vector<uint16_t> buffer(size, 0);
    if (read(file, buffer.data(), buffer.size(), nullptr) != 1)
        return QString();
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer.data()));
}

// The network path when the link holds one, else the local path. The link is not resolved, so
// a target that no longer exists is still returned.
QString StoredTarget(liblnk_file_t* file) {
    const QString network = LinkPath(file, liblnk_file_get_utf16_network_path_size, liblnk_file_get_utf16_network_path);
    if (!network.isEmpty())
        return network;
    return LinkPath(file, liblnk_file_get_utf16_local_path_size, liblnk_file_get_utf16_local_path);
}

bool IsRootOrEmpty(const QString& path) {
    // "/." or "/x/.." name the root as well; QDir takes them as they are written.
    return path.isEmpty() || QDir(QDir::cleanPath(QDir(path).absolutePath())).isRoot();
}

int MoveToTrash(const QString& path) {
    // Qt puts items into a wrong place when the user's data folder is missing.
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataHome.isEmpty() || !QDir().mkpath(dataHome))
        return EACCES;
    errno = 0;
    if (QFile::moveToTrash(path))
        return 0;
    return errno != 0 ? errno : EIO;
}

int DeleteForGood(const QString& path, const QFileInfo& info) {
    // A link to a directory goes itself; the directory it points to stays.
    if (info.isSymLink())
        return QFile::remove(path) ? 0 : EIO;
    return QDir(path).removeRecursively() ? 0 : EIO;
}

} // namespace

QString SpecialFolderPath(int folder) {
    if (folder == CSIDL_APPDATA)
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (folder == CSIDL_PERSONAL) {
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        return DirectoryExists(documents) ? documents : QString();
    }
    return QString();
}

QString ReadShellLink(const QString& fileName) {
    if (!QFileInfo(fileName).isFile())
        return QString();
    liblnk_file_t* file = nullptr;
    if (liblnk_file_initialize(&file, nullptr) != 1)
        return QString();
    QString target;
    if (liblnk_file_open(file, QFile::encodeName(fileName).constData(), LIBLNK_OPEN_READ, nullptr) == 1) {
        target = StoredTarget(file);
        liblnk_file_close(file, nullptr);
    }
    liblnk_file_free(&file, nullptr);
    return target;
}

int FileOperationDelete(const QString& directory, bool allowUndo, bool /*silent*/) {
    // Nothing here asks or shows progress, so silent makes no difference.
    QString path = directory;
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (IsRootOrEmpty(path))
        return EINVAL;
    const QFileInfo info(path);
    if (!info.isSymLink() && !info.isDir())
        return info.exists() ? ENOTDIR : ENOENT;
    // Neither the trash nor a recursive removal may take another file system's data along.
    if (!info.isSymLink() && !MountPointsBelow(path).isEmpty())
        return EBUSY;
    return allowUndo ? MoveToTrash(path) : DeleteForGood(path, info);
}

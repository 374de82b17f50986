/*
 * Turns one given path into the list of entries that the rest of the run works from: pages,
 * leftover temporary files, and things left alone with the reason. A path to a file yields one
 * entry; a folder is walked depth first, walkFolder and walkSubfolder calling each other. The byte
 * path, the shown path and the "../" prefix grow together on the way down. Names are looked up
 * through the open folder, while links are resolved by their path. A subfolder that cannot be read
 * becomes an entry, and the walk goes on with the next name.
 */
#include "site/SiteWalk.h"

#include "i18n/Translation.h"
#include "site/PageFile.h"
#include "util/PathUtils.h"
#include "util/SystemError.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// With "/" as the delimiter, "a.html" gives an empty string, "/a.html" gives "/" and "site/a.html"
// gives "site".
QString FolderOfFile(const QString& path) {
    const qsizetype slash = path.lastIndexOf(PathDelimiter());
    if (slash < 0)
        return QString();
    return slash == 0 ? QString(PathDelimiter()) : path.left(slash);
}

QByteArray RealPath(const QByteArray& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.constData(), resolved) ? QByteArray(resolved) : QByteArray();
}

// The slash is added before comparing so that "/site2/a" does not count as inside "/site"; a
// folder of "/" has it already.
bool IsInside(const QByteArray& path, const QByteArray& folder) {
    return path == folder || path.startsWith(folder.endsWith('/') ? folder : folder + '/');
}

TSiteEntry Problem(const QString& shown, const QString& reason) {
    TSiteEntry entry;
    entry.path = shown;
    entry.problem = reason;
    return entry;
}

// The file as the walk found it: the folder it is in, its name there and what it is.
struct TFound {
    TSiteFolderPtr folder;
    QByteArray name;
    struct stat st;
};

// The problem stays empty, which is what marks the entry as a page to handle. Device and inode
// later tell whether two names are one file, and the size feeds the estimate of the memory it
// takes.
TSiteEntry Page(const QString& shown, const QString& prefix, const QByteArray& realPath, const TFound& found) {
    TSiteEntry entry;
    entry.path = shown;
    entry.decoderPrefix = prefix;
    entry.xhtml = shown.endsWith(QLatin1String(".xhtml"), Qt::CaseInsensitive);
    entry.realPath = realPath;
    entry.folder = found.folder;
    entry.name = found.name;
    entry.device = found.st.st_dev;
    entry.inode = found.st.st_ino;
    entry.links = found.st.st_nlink;
    entry.size = found.st.st_size;
    return entry;
}

TSiteEntry Leftover(const QString& shown, const TFound& found) {
    TSiteEntry entry = Page(shown, QString(), QByteArray(), found);
    entry.leftover = true;
    return entry;
}

// Why a page of this kind is left; empty for a regular file.
QString KindProblem(const struct stat& st) {
    if (S_ISLNK(st.st_mode))
        return Translate(QStringLiteral("It is a symbolic link"));
    return S_ISREG(st.st_mode) ? QString() : Translate(QStringLiteral("It is not a regular file"));
}

// The sorted names of a folder without "." and "..", or the reason it cannot be read.
QString ReadNames(const TSiteFolder& folder, std::vector<QByteArray>& names) {
    // A second descriptor, since closedir closes the one it reads from, while the folder's own
    // must stay open for its entries.
    const int fd = ::openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!dir) {
        // Kept before close, which may overwrite errno.
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        return SystemErrorText(error);
    }
    // readdir returns null both at the end and on an error, and only errno tells them apart, so it
    // is cleared before each call.
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.push_back(name);
        errno = 0;
    }
    const int error = errno;
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return error ? SystemErrorText(error) : QString();
}

class Walker {
public:
    Walker(const QByteArray& root, std::vector<TSiteEntry>& entries)
        : FRoot(root), FRealRoot(RealPath(root)), FEntries(entries) {}

    void walkFolder(const TSiteFolderPtr& folder, const QByteArray& path, const QString& shown, const QString& prefix) {
        struct stat st = {};
        // Device and inode name a folder whatever path led to it. When fstat fails the folder is
        // walked without being remembered.
        if (::fstat(folder->fd(), &st) == 0 && !FFolders.insert({st.st_dev, st.st_ino}).second)
            return; // a folder mounted into itself
        std::vector<QByteArray> names;
        if (const QString reason = ReadNames(*folder, names); !reason.isEmpty()) {
            FEntries.push_back(Problem(shown, reason));
            return;
        }
        for (const QByteArray& name : names)
            walkEntry(folder, path + '/' + name, name, DirectoryWithDelimiter(shown) + QFile::decodeName(name), prefix);
    }

private:
    void walkEntry(const TSiteFolderPtr& folder, const QByteArray& path, const QByteArray& name, const QString& shown,
                   const QString& prefix) {
        TFound found{folder, name, {}};
        // Not following links lets a link be seen as itself; otherwise it would pass for its
        // target and skip walkLink.
        if (::fstatat(folder->fd(), name.constData(), &found.st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) // gone since the folder was read: nothing to do
                FEntries.push_back(Problem(shown, SystemErrorText(errno)));
        } else if (S_ISDIR(found.st.st_mode)) {
            // Tested before the name, so a folder called "old.html" is walked and not taken for a
            // page.
            walkSubfolder(*folder, path, name, shown, prefix);
        } else if (S_ISLNK(found.st.st_mode)) {
            walkLink(path, shown);
        } else if (IsPageName(shown)) {
            walkPage(path, shown, prefix, found);
        } else if (S_ISREG(found.st.st_mode) && (IsTemporaryPageName(name) || IsTemporaryDecoderName(name))) {
            FEntries.push_back(Leftover(shown, found));
        }
    }

    // Each level adds one "../": a page in a/b below the root gets "../../", which leads back to
    // the decoders' folder.
    void walkSubfolder(const TSiteFolder& parent, const QByteArray& path, const QByteArray& name, const QString& shown,
                       const QString& prefix) {
        const TSiteFolderPtr folder = OpenSiteSubfolder(parent, name);
        if (folder)
            walkFolder(folder, path, shown, prefix + QStringLiteral("../"));
        else if (errno != ENOENT)
            FEntries.push_back(Problem(shown, SystemErrorText(errno)));
    }

    // The path begins with the root as given, so cutting that off and putting the real root in
    // front resolves it without another lookup: with root "site" and real root "/srv/site",
    // "site/a.html" becomes "/srv/site/a.html".
    void walkPage(const QByteArray& path, const QString& shown, const QString& prefix, const TFound& found) {
        // Bytes that do not survive decoding and encoding again would leave a shown path that
        // names another file or none.
        if (QFile::encodeName(QFile::decodeName(found.name)) != found.name)
            FEntries.push_back(Problem(shown, Translate(QStringLiteral("Its name is not in the system's encoding"))));
        else if (const QString problem = KindProblem(found.st); !problem.isEmpty())
            FEntries.push_back(Problem(shown, problem));
        else
            FEntries.push_back(Page(shown, prefix, FRealRoot + path.mid(FRoot.size()), found));
    }

    // A link inside the tree leads to something found as itself; any other is reported when it
    // stands for a page or a folder.
    void walkLink(const QByteArray& path, const QString& shown) {
        const QByteArray target = RealPath(path);
        if (target.isEmpty()) {
            if (IsPageName(shown))
                FEntries.push_back(
                    Problem(shown, Translate(QStringLiteral("It is a symbolic link that leads nowhere"))));
            return;
        }
        if (IsInside(target, FRealRoot))
            return;
        // stat follows the link here, to learn what it leads to. A link "logo.png" to an outside
        // file is passed over in silence, while "docs" to an outside folder is reported.
        struct stat st = {};
        const bool folder = ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
        if (folder || IsPageName(shown))
            FEntries.push_back(
                Problem(shown, Translate(QStringLiteral("It is a symbolic link that leads out of the folder"))));
    }

    QByteArray FRoot;
    QByteArray FRealRoot;
    std::vector<TSiteEntry>& FEntries;
    std::set<std::pair<dev_t, ino_t>> FFolders;
};

// WalkSite followed links to get here, but this lookup does not: a path that is a link to a file
// ends as a problem, unlike a link to a folder.
void WalkFile(const QString& path, const QByteArray& bytes, std::vector<TSiteEntry>& entries) {
    TFound found{nullptr, QByteArray(), {}};
    // Fills in found.name, which the lookup after it needs.
    found.folder = OpenFolderOfFile(bytes, found.name);
    if (!found.folder || ::fstatat(found.folder->fd(), found.name.constData(), &found.st, AT_SYMLINK_NOFOLLOW) != 0)
        entries.push_back(Problem(path, SystemErrorText(errno)));
    else if (const QString problem = KindProblem(found.st); !problem.isEmpty())
        entries.push_back(Problem(path, problem));
    else if (!IsPageName(path))
        entries.push_back(Problem(path, Translate(QStringLiteral("It is not an HTML file (.html, .htm or .xhtml)"))));
    else
        entries.push_back(Page(path, QString(), RealPath(bytes), found));
}

} // namespace

// ".xhtml" needs its own place in the list, as "a.xhtml" does not end in ".html". A name like
// "a.html.bak" is no page.
bool IsPageName(const QString& name) {
    for (const char* extension : {".html", ".htm", ".xhtml"})
        if (name.endsWith(QLatin1String(extension), Qt::CaseInsensitive))
            return true;
    return false;
}

TSiteTree WalkSite(const QString& path) {
    TSiteTree tree;
    const QByteArray bytes = QFile::encodeName(path);
    struct stat st = {};
    // For an empty path stat is not called and errno would be stale, hence the fixed ENOENT.
    if (path.isEmpty() || ::stat(bytes.constData(), &st) != 0) {
        tree.entries.push_back(Problem(path, SystemErrorText(path.isEmpty() ? ENOENT : errno)));
        return tree;
    }
    if (!S_ISDIR(st.st_mode)) {
        tree.decoderFolder = FolderOfFile(path);
        WalkFile(path, bytes, tree.entries);
        return tree;
    }
    tree.isFolder = true;
    tree.decoderFolder = path;
    const TSiteFolderPtr folder = OpenSiteFolder(bytes);
    if (!folder) {
        tree.entries.push_back(Problem(path, SystemErrorText(errno)));
        return tree;
    }
    Walker(bytes, tree.entries).walkFolder(folder, bytes, path, QString());
    return tree;
}

#include "site/SiteWalk.h"

#include "i18n/Translation.h"
#include "util/PathUtils.h"
#include "util/SystemError.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace {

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

bool IsInside(const QByteArray& path, const QByteArray& folder) {
    return path == folder || path.startsWith(folder.endsWith('/') ? folder : folder + '/');
}

TSiteEntry Problem(const QString& shown, const QString& reason) {
    TSiteEntry entry;
    entry.path = shown;
    entry.problem = reason;
    return entry;
}

TSiteEntry Page(const QString& shown, const QString& prefix, const QByteArray& realPath) {
    TSiteEntry entry;
    entry.path = shown;
    entry.decoderPrefix = prefix;
    entry.xhtml = shown.endsWith(QLatin1String(".xhtml"), Qt::CaseInsensitive);
    entry.realPath = realPath;
    return entry;
}

// Why a page of this kind is left; empty for a regular file.
QString KindProblem(const struct stat& st) {
    if (S_ISLNK(st.st_mode))
        return Translate(QStringLiteral("It is a symbolic link"));
    return S_ISREG(st.st_mode) ? QString() : Translate(QStringLiteral("It is not a regular file"));
}

// The sorted names of a folder without "." and "..", or the reason it cannot be read.
QString ReadNames(const QByteArray& folder, std::vector<QByteArray>& names) {
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return SystemErrorText(errno);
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

    void walkFolder(const QByteArray& folder, const QString& shown, const QString& prefix) {
        struct stat st = {};
        if (::stat(folder.constData(), &st) == 0 && !FFolders.insert({st.st_dev, st.st_ino}).second)
            return; // a folder mounted into itself
        std::vector<QByteArray> names;
        if (const QString reason = ReadNames(folder, names); !reason.isEmpty()) {
            FEntries.push_back(Problem(shown, reason));
            return;
        }
        for (const QByteArray& name : names)
            walkEntry(folder + '/' + name, name, DirectoryWithDelimiter(shown) + QFile::decodeName(name), prefix);
    }

private:
    void walkEntry(const QByteArray& path, const QByteArray& name, const QString& shown, const QString& prefix) {
        struct stat st = {};
        if (::lstat(path.constData(), &st) != 0) {
            if (errno != ENOENT) // gone since the folder was read: nothing to do
                FEntries.push_back(Problem(shown, SystemErrorText(errno)));
        } else if (S_ISDIR(st.st_mode)) {
            walkFolder(path, shown, prefix + QStringLiteral("../"));
        } else if (S_ISLNK(st.st_mode)) {
            walkLink(path, shown);
        } else if (IsPageName(shown)) {
            walkPage(path, name, shown, prefix, st);
        }
    }

    void walkPage(const QByteArray& path, const QByteArray& name, const QString& shown, const QString& prefix,
                  const struct stat& st) {
        if (QFile::encodeName(QFile::decodeName(name)) != name)
            FEntries.push_back(Problem(shown, Translate(QStringLiteral("Its name is not in the system's encoding"))));
        else if (const QString problem = KindProblem(st); !problem.isEmpty())
            FEntries.push_back(Problem(shown, problem));
        else
            FEntries.push_back(Page(shown, prefix, FRealRoot + path.mid(FRoot.size())));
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

void WalkFile(const QString& path, const QByteArray& bytes, std::vector<TSiteEntry>& entries) {
    struct stat st = {};
    if (::lstat(bytes.constData(), &st) != 0)
        entries.push_back(Problem(path, SystemErrorText(errno)));
    else if (const QString problem = KindProblem(st); !problem.isEmpty())
        entries.push_back(Problem(path, problem));
    else if (!IsPageName(path))
        entries.push_back(Problem(path, Translate(QStringLiteral("It is not an HTML file (.html, .htm or .xhtml)"))));
    else
        entries.push_back(Page(path, QString(), RealPath(bytes)));
}

} // namespace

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
    Walker(bytes, tree.entries).walkFolder(bytes, path, QString());
    return tree;
}

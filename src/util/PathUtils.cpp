/*
 * Takes paths apart and joins them as text, with the delimiter and the rules for roots picked by
 * the style argument. Only DirectoryExists asks the file system; NearestExistingDirectory uses it,
 * or the caller's replacement, while climbing with ParentDirectory until a directory exists or the
 * top is reached.
 */
#include "util/PathUtils.h"

#include <QFileInfo>

// Both forms share one walk. They differ in what counts as rooted, in drives and network paths
// (Windows only) and in the root: natively "/" is the top of every rooted path, so going up from
// "/dir" reaches "/" (as "C:\dir" reaches "C:"), and "/" stays "/".

namespace {

bool IsWindows(PathStyle style) {
    return style == PathStyle::Windows;
}

bool IsNativeRoot(const QString& path, PathStyle style) {
    // A run of several delimiters counts as well, so "//" is the root too.
    return !IsWindows(style) && !path.isEmpty() && path.count(PathDelimiter(style)) == path.size();
}

QString ExcludeTrailingDelimiter(const QString& path, PathStyle style) {
    return path.endsWith(PathDelimiter(style)) ? path.chopped(1) : path;
}

// "C:" for a path whose second character is ":", else empty; natively always empty.
QString ExtractFileDrive(const QString& path, PathStyle style) {
    if (IsWindows(style) && path.size() >= 2 && path[1] == QLatin1Char(':'))
        return path.left(2);
    return QString();
}

} // namespace

QChar PathDelimiter(PathStyle style) {
    return IsWindows(style) ? QLatin1Char('\\') : QLatin1Char('/');
}

QString DirectoryWithDelimiter(const QString& path, PathStyle style) {
    if (path.isEmpty() || path.endsWith(PathDelimiter(style)))
        return path;
    return path + PathDelimiter(style);
}

QString CombineFileName(const QString& directory, const QString& name, const QString& extension, PathStyle style) {
    const QString e = extension.startsWith(QLatin1Char('.')) ? extension.mid(1) : extension;
    QString n = name;
    // A dot anywhere in the name blocks the extension: "notes" with "txt" or ".txt" becomes
    // "notes.txt", while "a.b" stays as it is.
    if (!n.contains(QLatin1Char('.')) && !e.isEmpty())
        n += QLatin1Char('.') + e;
    if (IsRootedPath(n, style) || directory.isEmpty())
        return n;
    return DirectoryWithDelimiter(directory, style) + n;
}

QString ParentDirectory(const QString& path, PathStyle style) {
    // Must come before the trailing delimiter is cut, which would leave nothing of "/".
    if (IsNativeRoot(path, style))
        return QString(PathDelimiter(style));
    // A trailing delimiter is no level of its own: "/a/b/" gives "/a", as "/a/b" does.
    const QString p = ExcludeTrailingDelimiter(path, style);
    const int at = p.lastIndexOf(PathDelimiter(style));
    if (at > 0)
        return p.left(at);
    if (at == 0 && !IsWindows(style))
        return QString(PathDelimiter(style));
    // At the top the path comes back unchanged, as "C:" does; NearestExistingDirectory takes that
    // as the end of its climb.
    return p;
}

bool IsRootedPath(const QString& name, PathStyle style) {
    if (name.isEmpty())
        return false;
    return name.startsWith(PathDelimiter(style)) || (IsWindows(style) && name.contains(QLatin1Char(':')));
}

bool IsNetworkPath(const QString& path, PathStyle style) {
    return IsWindows(style) && path.startsWith(QStringLiteral("\\\\"));
}

bool IsDriveRoot(const QString& path, PathStyle style) {
    if (!IsWindows(style))
        return path == PathDelimiter(style);
    return path.size() == 3 && path[1] == QLatin1Char(':') && path[2] == PathDelimiter(style);
}

bool DirectoryExists(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isDir();
}

QString NearestExistingDirectory(const QString& path, const QString& fallback, PathStyle style,
                                 const DirectoryExistsFn& dirExists) {
    const DirectoryExistsFn exists = dirExists ? dirExists : DirectoryExistsFn(DirectoryExists);
    if (!IsRootedPath(path, style))
        return fallback;
    if (exists(path))
        return path;
    // A network path is tried only as given; its parents are not probed.
    if (IsNetworkPath(path, style))
        return fallback;
    const QString drive = ExtractFileDrive(path, style);
    QString candidate = path;
    while (!candidate.isEmpty() && !exists(candidate)) {
        // The drive itself failed the test, so emptying the candidate ends the loop and the
        // fallback is returned.
        if (!drive.isEmpty() && candidate.compare(drive, Qt::CaseInsensitive) == 0) {
            candidate.clear();
            continue;
        }
        const QString parent = ParentDirectory(candidate, style);
        // Without this, a parent equal to its child, such as "/", would keep the loop running
        // forever.
        candidate = parent == candidate ? QString() : parent;
    }
    return candidate.isEmpty() ? fallback : candidate;
}

bool IsValidEntryName(const QString& name, const QString& excludedFirstChars) {
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // An empty name passes, so callers that need one must test for it; the check also guards
    // name[0].
    return name.isEmpty() || !excludedFirstChars.contains(name[0]);
}

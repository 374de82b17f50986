// Placeholder with the native form only.
#include "util/PathUtils.h"

#include <QFileInfo>

QChar PathDelimiter(PathStyle style) {
    return style == PathStyle::Windows ? QLatin1Char('\\') : QLatin1Char('/');
}
QString DirectoryWithDelimiter(const QString& path, PathStyle style) {
    if (path.isEmpty() || path.endsWith(PathDelimiter(style)))
        return path;
    return path + PathDelimiter(style);
}
QString CombineFileName(const QString& directory, const QString& name, const QString& extension, PathStyle style) {
    QString e = extension.startsWith('.') ? extension.mid(1) : extension;
    QString n = (!name.contains('.') && !e.isEmpty()) ? name + '.' + e : name;
    return directory.isEmpty() ? n : DirectoryWithDelimiter(directory, style) + n;
}
QString ParentDirectory(const QString& path, PathStyle style) {
    QString p = path.endsWith(PathDelimiter(style)) ? path.chopped(1) : path;
    int at = p.lastIndexOf(PathDelimiter(style));
    return at > 0 ? p.left(at) : p;
}
bool IsRootedPath(const QString& name, PathStyle style) {
    return name.startsWith(PathDelimiter(style));
}
QString NearestExistingDirectory(const QString& path, const QString& fallback, PathStyle, const DirectoryExistsFn&) {
    QString p = path;
    while (!p.isEmpty() && !QFileInfo(p).isDir())
        p = p == ParentDirectory(p) ? QString() : ParentDirectory(p);
    return p.isEmpty() ? fallback : p;
}
bool IsValidEntryName(const QString& name, const QString& excluded) {
    return name != "." && name != ".." && !(name.size() && excluded.contains(name[0]));
}

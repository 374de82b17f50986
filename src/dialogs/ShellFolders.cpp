/*
 * Turns root texts into folder paths, recognises folder links and archives, and works out the
 * free-space text and the column widths. The functions keep no state. A root is compared with the
 * named ones first and taken as a path only when none matches. Column widths come from the list's
 * width, and a second function shrinks widths whose sum exceeds the room.
 */
#include "dialogs/ShellFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>

#include "i18n/Translation.h"
#include "util/NumberUtils.h"
#include "util/PathUtils.h"

#include <numeric>

namespace {

// The fallback is returned as given, without a check of its own.
QString ExistingOr(const QString& path, const QString& fallback) {
    return DirectoryExists(path) ? QDir::cleanPath(path) : fallback;
}

QString NetworkFolderPath() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return runtime.isEmpty() ? QDir::rootPath() : ExistingOr(runtime + QStringLiteral("/gvfs"), QDir::rootPath());
}

} // namespace

QString RootFolderPath(const QString& root, const QString& documentsFolder) {
    if (IsSameRoot(root, RootDesktop))
        return ExistingOr(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation), QDir::homePath());
    if (IsSameRoot(root, RootPersonal))
        return ExistingOr(documentsFolder, QDir::homePath());
    if (IsSameRoot(root, RootMyComputer))
        return QDir::rootPath();
    if (IsSameRoot(root, RootNetwork))
        return NetworkFolderPath();
    // A relative root is resolved against the current directory. Unlike the desktop and documents
    // roots it has no fallback, so the folder may not exist.
    return QDir::cleanPath(QFileInfo(root).absoluteFilePath());
}

bool IsSameRoot(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString FolderShortcutFile(const QString& folder) {
    return DirectoryWithDelimiter(folder) + QStringLiteral("target.lnk");
}

bool IsFolderLink(const QString& folder) {
    return QFileInfo(folder).isSymLink() || QFileInfo(FolderShortcutFile(folder)).isFile();
}

bool IsArchiveFile(const QString& fileName) {
    return fileName.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive);
}

QString FreeSpaceText(const QString& directory) {
    const QString path = directory.isEmpty() ? QDir::currentPath() : DirectoryWithDelimiter(directory);
    const QStorageInfo volume(path);
    if (!volume.isValid() || !volume.isReady() || volume.bytesTotal() <= 0)
        return QString();
    return FormatByteSize(volume.bytesAvailable(), false, false, QChar()) +
           TranslateIn(DialogsDomain, QStringLiteral(" free of ")) +
           FormatByteSize(volume.bytesTotal(), false, false, QChar());
}

// The other columns take 12 + 15 + 17 = 44, so 4 stay unused: 80 gives 32, 12, 15, 17. Below 60
// the name stays at 12.
QList<int> FileColumnChars(int listWidthChars) {
    return {qMax(listWidthChars - 48, MinNameColumnChars), 12, 15, 17};
}

QList<int> FitFileColumnChars(QList<int> chars, int roomChars) {
    constexpr int DesignedNameChars = 17;
    if (chars.isEmpty())
        return chars;
    const auto sum = [](const QList<int>& widths) { return std::accumulate(widths.begin(), widths.end(), 0); };
    if (sum(chars) <= roomChars)
        return chars;
    chars[0] = qMax(chars[0], DesignedNameChars);
    const int total = sum(chars);
    // Division rounds down, so the sum stays within the room: 12, 12, 15, 17 in 50 has its name
    // raised to 17 (total 61) and becomes 13, 9, 12, 13. A negative room gives zeros.
    for (int& width : chars)
        width = width * qMax(0, roomChars) / total;
    return chars;
}

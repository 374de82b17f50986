#include "dialogs/ShellFolderModel.h"

#include <QDateTime>

#include "dialogs/ShellFolders.h"
#include "i18n/Translation.h"

TShellFolderModel::TShellFolderModel(QObject* parent) : QFileSystemModel(parent) {
    setOption(QFileSystemModel::DontWatchForChanges);
    setOption(QFileSystemModel::DontUseCustomDirectoryIcons);
    setFilter(QDir::AllEntries | QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    setReadOnly(false);
}

QVariant TShellFolderModel::headerData(int section, Qt::Orientation orientation, int role) const {
    static const char* const Titles[] = {"Name", "Size", "Type", "Date Modified"};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 4)
        return TranslateIn(DialogsDomain, QString::fromLatin1(Titles[section]));
    return QFileSystemModel::headerData(section, orientation, role);
}

void TShellFolderModel::sort(int, Qt::SortOrder) {}

TShellFilterProxy::TShellFilterProxy(QObject* parent) : QSortFilterProxyModel(parent) {
    FCollator.setNumericMode(true);
    FCollator.setCaseSensitivity(Qt::CaseInsensitive);
    setRecursiveFilteringEnabled(false);
}

void TShellFilterProxy::SetObjectTypes(TShellObjectTypes types) {
    if (types == FTypes)
        return;
    FTypes = types;
    invalidateFilter();
}

void TShellFilterProxy::SetShowZip(bool show) {
    if (show == FShowZip)
        return;
    FShowZip = show;
    invalidateFilter();
}

void TShellFilterProxy::SetTop(const QModelIndex& sourceTop) {
    FHasTop = true;
    FTop = sourceTop;
    FTopParent = sourceTop.parent();
    invalidateFilter();
}

void TShellFilterProxy::SetForcedPath(const QString& path) {
    if (path == FForcedPath)
        return;
    FForcedPath = path;
    invalidateFilter();
}

void TShellFilterProxy::sort(int column, Qt::SortOrder order) {
    if (FSortable)
        QSortFilterProxyModel::sort(column, order);
}

QFileSystemModel* TShellFilterProxy::Files() const {
    return static_cast<QFileSystemModel*>(sourceModel());
}

bool TShellFilterProxy::IsForced(const QString& path) const {
    return !FForcedPath.isEmpty() &&
           (FForcedPath == path || FForcedPath.startsWith(path.endsWith('/') ? path : path + QLatin1Char('/')));
}

bool TShellFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    QFileSystemModel* files = Files();
    const QModelIndex index = files->index(sourceRow, 0, sourceParent);
    if (FHasTop && sourceParent == QModelIndex(FTopParent))
        return index == QModelIndex(FTop);
    const bool isDir = files->isDir(index);
    if (isDir && IsForced(files->filePath(index)))
        return true;
    const QString name = files->fileName(index);
    if (name.startsWith(QLatin1Char('.')) && !(FTypes & otHidden))
        return false;
    if (isDir)
        return FTypes & otFolders;
    const QFileInfo info = files->fileInfo(index);
    if (!info.isFile() && !(FTypes & otHiddenSystem))
        return false;
    if (IsArchiveFile(name))
        return FShowZip;
    return FTypes & otNonFolders;
}

bool TShellFilterProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    QFileSystemModel* files = Files();
    switch (left.column()) {
    case 1:
        return files->size(left) < files->size(right);
    case 2:
        return FCollator.compare(files->type(left), files->type(right)) < 0;
    case 3:
        return files->lastModified(left) < files->lastModified(right);
    default: {
        // Folders before files; only asked where both can be listed, as it is dear on large folders.
        const bool mixed = (FTypes & otFolders) && ((FTypes & otNonFolders) || FShowZip);
        if (mixed) {
            const bool leftIsDir = files->isDir(left);
            if (leftIsDir != files->isDir(right))
                return leftIsDir;
        }
        return FCollator.compare(files->fileName(left), files->fileName(right)) < 0;
    }
    }
}

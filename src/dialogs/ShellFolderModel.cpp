/*
 * Supplies a file-system model that looks up pictures and type names late, and a proxy that
 * decides which entries a view lists and in what order. While a folder is read, the model's icon
 * provider answers with blanks; data() later asks a real provider for the rows requested and keeps
 * the answers by path. The proxy tests each row against its top, its forced path and its object
 * types, and a change to one of these runs the filter again. For sorting it keeps name keys by
 * entry address, which it drops before source rows go or are rearranged.
 */
#include "dialogs/ShellFolderModel.h"

#include <QDateTime>

#include "dialogs/EntryPictures.h"
#include "dialogs/ShellFolders.h"
#include "i18n/Translation.h"

// General kinds such as folder or file need no look at an entry, so the base class still answers
// for them.
QIcon TDeferredIconProvider::icon(IconType type) const {
    return QAbstractFileIconProvider::icon(type);
}

QIcon TDeferredIconProvider::icon(const QFileInfo&) const {
    return QIcon();
}

// Never shown (the model answers for the type column itself), but not empty: the model takes an
// entry whose type is still empty for one it has not read yet and would not list it.
QString TDeferredIconProvider::type(const QFileInfo&) const {
    return QStringLiteral("-");
}

// Members are initialised in the order of their declaration, so FIcons must stay declared before
// the two pictures made from it.
TShellFolderModel::TShellFolderModel(QObject* parent)
    : QFileSystemModel(parent), FFolderPicture(FolderPicture(FIcons)), FFilePicture(FilePicture(FIcons)) {
    setIconProvider(&FDeferred);
    setOption(QFileSystemModel::DontWatchForChanges);
    setOption(QFileSystemModel::DontUseCustomDirectoryIcons);
    // Lets in everything but "." and "..", as hiding is left to the proxy. System is what brings
    // in special files and dangling links.
    setFilter(QDir::AllEntries | QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    setReadOnly(false);
}

QVariant TShellFolderModel::headerData(int section, Qt::Orientation orientation, int role) const {
    static const char* const Titles[] = {"Name", "Size", "Type", "Date Modified"};
    // The range check guards Titles; other sections, roles and the vertical header go to the base
    // class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 4)
        return TranslateIn(DialogsDomain, QString::fromLatin1(Titles[section]));
    return QFileSystemModel::headerData(section, orientation, role);
}

QVariant TShellFolderModel::data(const QModelIndex& index, int role) const {
    // Indexes of another model, such as a proxy's, must not reach the lookups below, which read
    // the entry behind the index.
    if (index.isValid() && index.model() == this) {
        if (role == Qt::DecorationRole && index.column() == 0)
            return Picture(index);
        // The base class would show the "-" that TDeferredIconProvider gives as type.
        if (role == Qt::DisplayRole && index.column() == 2)
            return TypeName(index);
        if (role == Qt::DisplayRole && index.column() == 1 && IsDanglingLink(fileInfo(index)))
            return QString();
    }
    return QFileSystemModel::data(index, role);
}

QIcon TShellFolderModel::Picture(const QModelIndex& index) const {
    const QString path = filePath(index);
    auto found = FPictures.constFind(path);
    if (found != FPictures.constEnd())
        return *found;
    QIcon picture = FIcons.icon(fileInfo(index));
    // The fallback is stored like a found picture, so a kind the theme lacks is not looked up
    // again for this path.
    if (picture.isNull())
        picture = isDir(index) ? FFolderPicture : FFilePicture;
    FPictures.insert(path, picture);
    return picture;
}

// Also serves the proxy's sort by type, which thus fills the cache for the rows it compares.
QString TShellFolderModel::TypeName(const QModelIndex& index) const {
    const QString path = filePath(index);
    auto found = FTypeNames.constFind(path);
    if (found != FTypeNames.constEnd())
        return *found;
    const QString name = FIcons.type(fileInfo(index));
    FTypeNames.insert(path, name);
    return name;
}

void TShellFolderModel::sort(int, Qt::SortOrder) {}

bool TShellFolderModel::IsDanglingLink(const QFileInfo& info) {
    // isSymLink looks at the link itself, while exists follows it to the target.
    return info.isSymLink() && !info.exists();
}

TShellFilterProxy::TShellFilterProxy(QObject* parent) : QSortFilterProxyModel(parent) {
    setRecursiveFilteringEnabled(false);
}

void TShellFilterProxy::setSourceModel(QAbstractItemModel* model) {
    // Cut by handle, since disconnecting the whole model from this object would also cut the base
    // class's own connections.
    for (const QMetaObject::Connection& connection : FSourceConnections)
        disconnect(connection);
    FSourceConnections.clear();
    // The keys are addresses in the old model and mean nothing in the next.
    ForgetSortNames();
    if (model) {
        const auto forget = [this] { ForgetSortNames(); };
        // Connected before the base class connects its own handlers. Slots run in order of
        // connection, so the names are gone before the proxy handles the same signal.
        FSourceConnections = {
            connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, forget),
            connect(model, &QAbstractItemModel::modelAboutToBeReset, this, forget),
            connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, forget),
        };
        // A renamed entry may keep its address, under which the old name would still be found.
        if (auto* files = qobject_cast<QFileSystemModel*>(model))
            FSourceConnections.append(connect(files, &QFileSystemModel::fileRenamed, this, forget));
    }
    QSortFilterProxyModel::setSourceModel(model);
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
    // A flag of its own, because an invalid FTopParent is also a real case: the top may sit
    // directly under the model's invisible root.
    FHasTop = true;
    // Kept as persistent indexes, so rows inserted or removed around the top do not make them
    // point at another entry.
    FTop = sourceTop;
    FTopParent = sourceTop.parent();
    invalidateFilter();
}

void TShellFilterProxy::SetForcedPath(const QString& path) {
    if (path == FForcedPath)
        return;
    FForcedPath = path;
    const QStringList names = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // For "/srv/data" the set holds "srv" and "data". An empty path leaves it empty and forces
    // nothing.
    FForcedNames = QSet<QString>(names.begin(), names.end());
    invalidateFilter();
}

void TShellFilterProxy::sort(int column, Qt::SortOrder order) {
    // Until SetSortable(true) requests to sort are dropped and rows keep the source's order.
    if (FSortable)
        QSortFilterProxyModel::sort(column, order);
}

QFileSystemModel* TShellFilterProxy::Files() const {
    // The cast is unchecked: the source must be a QFileSystemModel or derived from it.
    return static_cast<QFileSystemModel*>(sourceModel());
}

QString TShellFilterProxy::TypeName(const QModelIndex& index) const {
    // Asked through the derived class because type() of a TShellFolderModel would yield "-" for
    // each entry, making all types equal.
    if (auto* shell = qobject_cast<TShellFolderModel*>(sourceModel()))
        return shell->TypeName(index);
    return Files()->type(index);
}

bool TShellFilterProxy::IsForced(const QString& path) const {
    // The added slash keeps "/srv/da" from passing as a parent of "/srv/data"; the root "/"
    // already ends in one.
    return !FForcedPath.isEmpty() &&
           (FForcedPath == path || FForcedPath.startsWith(path.endsWith('/') ? path : path + QLatin1Char('/')));
}

// Only a folder named like a step of the forced path (or a root, whose name holds the delimiter
// or a drive colon) can lie on it; the full test needs the folder's path, which is dear.
bool TShellFilterProxy::MayBeForced(const QString& name) const {
    return !FForcedPath.isEmpty() && (FForcedNames.contains(name) || name.contains(QLatin1Char('/')) ||
                                      name.endsWith(QLatin1Char(':')) || name.isEmpty());
}

// The order of the tests is the rule: the first that applies decides, so the top outranks the
// forced path, and that outranks the object types.
bool TShellFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    QFileSystemModel* files = Files();
    const QModelIndex index = files->index(sourceRow, 0, sourceParent);
    if (FHasTop && sourceParent == QModelIndex(FTopParent))
        return index == QModelIndex(FTop);
    const bool isDir = files->isDir(index);
    const QString name = files->fileName(index);
    // Tested before the dot-names, so that a hidden folder on the forced path stays visible.
    if (isDir && MayBeForced(name) && IsForced(files->filePath(index)))
        return true;
    if (name.startsWith(QLatin1Char('.')) && !(FTypes & otHidden))
        return false;
    if (isDir)
        return FTypes & otFolders;
    const QFileInfo info = files->fileInfo(index);
    // isFile follows links, so a link to a regular file passes. A special file let through here
    // still has to pass the tests below.
    if (!info.isFile() && !(FTypes & otHiddenSystem))
        return false;
    // Archives depend on FShowZip alone: they can be listed beside folders without otNonFolders,
    // and stay out with it when the flag is off.
    if (IsArchiveFile(name))
        return FShowZip;
    return FTypes & otNonFolders;
}

// Describes ascending order; for descending the base class swaps the sides, which puts folders
// after files.
bool TShellFilterProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    QFileSystemModel* files = Files();
    switch (left.column()) {
    case 1:
        return files->size(left) < files->size(right);
    case 2:
        return FOrder.Less(TypeName(left), TypeName(right));
    case 3:
        return files->lastModified(left) < files->lastModified(right);
    default: {
        // Folders before files; only asked where both can be listed, as it is dear on large folders.
        const bool mixed = (FTypes & otFolders) && ((FTypes & otNonFolders) || FShowZip);
        if (mixed) {
            const bool leftIsDir = files->isDir(left);
            // Of a folder and a file the folder is less; two of a kind go on to the names.
            if (leftIsDir != files->isDir(right))
                return leftIsDir;
        }
        return NameLess(left, right);
    }
    }
}

const TShellFilterProxy::TSortName& TShellFilterProxy::SortName(const QModelIndex& index) const {
    // The columns of a row share one internal pointer, so an entry has one key. The reference
    // returned holds until ForgetSortNames runs.
    const auto found = FSortNames.find(index.internalPointer());
    if (found != FSortNames.end())
        return found->second;
    const QString name = Files()->fileName(index);
    return FSortNames.emplace(index.internalPointer(), TSortName{FOrder.Key(name), name}).first->second;
}

bool TShellFilterProxy::NameLess(const QModelIndex& left, const QModelIndex& right) const {
    const TSortName& a = SortName(left);
    const TSortName& b = SortName(right); // the map keeps a in place
    return NameOrder::KeyLess(a.key, a.name, b.key, b.name);
}

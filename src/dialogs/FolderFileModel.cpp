/*
 * Lists one folder's files as a table, reading them on a pool thread and showing them on the
 * model's own. StartRead packs path, filter and a request number into a Listing; Fill works on
 * that alone, and a queued call brings it back to ApplyListing, which drops it unless its number
 * is still the latest. The Channel, shared by the model and its reads, tells a finishing read
 * whether the model still exists. Rows change only between the reset or layout signals that views
 * rely on.
 */
#include "dialogs/FolderFileModel.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>
#include <QThreadPool>
#include <algorithm>

#include "dialogs/EntryPictures.h"
#include "dialogs/ShellFolders.h"
#include "i18n/Translation.h"

// One read of a folder, filled on a worker thread with the filter of the read's time.
struct FolderFileModel::Listing {
    QString path;
    quint64 request = 0;
    TShellObjectTypes types = 0;
    bool showZip = false;
    std::vector<FileEntry> rows;
};

// How a read finds its way back: the model clears the pointer when it goes.
struct FolderFileModel::Channel {
    // Guards the pointer below; a worker holds it from testing the pointer until its call is
    // posted.
    QMutex mutex;
    FolderFileModel* model = nullptr;
};

namespace {

enum { NameColumn, SizeColumn, TypeColumn, DateColumn, ColumnCount };

bool NameLess(const FileEntry& a, const FileEntry& b) {
    return NameOrder::KeyLess(*a.key, a.name, *b.key, b.name);
}

// Freeing a large folder's rows takes long enough to stall the window: a worker does it.
void FreeOnWorker(std::vector<FileEntry>& rows) {
    if (rows.empty())
        return;
    auto gone = std::make_shared<std::vector<FileEntry>>(std::move(rows));
    // A vector that was moved from has no promised content, and callers count on an empty one.
    rows.clear();
    QThreadPool::globalInstance()->start([gone]() mutable { gone.reset(); });
}

} // namespace

FolderFileModel::FolderFileModel(QObject* parent)
    : QAbstractTableModel(parent), FFilePicture(FilePicture(FIcons)), FChannel(new Channel) {
    FChannel->model = this;
}

FolderFileModel::~FolderFileModel() {
    // Waits for a worker that is just posting its result. Later workers find null, and Qt drops
    // calls already posted to an object that is destroyed.
    QMutexLocker lock(&FChannel->mutex);
    FChannel->model = nullptr;
}

void FolderFileModel::SetFolder(const QString& path) {
    if (path == FFolder)
        return;
    FFolder = path;
    // StartRead raises the number again, but it does not run for an empty path; there this step
    // alone turns away a read still under way.
    ++FRequest; // a read of the folder before arrives too late
    if (!FRows.empty()) {
        beginResetModel();
        FreeOnWorker(FRows);
        endResetModel();
    }
    if (!path.isEmpty())
        StartRead();
}

void FolderFileModel::Reread() {
    if (!FFolder.isEmpty())
        StartRead();
}

void FolderFileModel::SetObjectTypes(TShellObjectTypes types) {
    if (types == FTypes)
        return;
    FTypes = types;
    Reread();
}

void FolderFileModel::SetShowZip(bool show) {
    if (show == FShowZip)
        return;
    FShowZip = show;
    Reread();
}

void FolderFileModel::StartRead() {
    // The worker gets copies of the path and the filter, so the model's fields may change during
    // the read without a lock.
    auto listing = std::make_shared<Listing>();
    listing->path = FFolder;
    listing->request = ++FRequest;
    listing->types = FTypes;
    listing->showZip = FShowZip;
    // The channel is captured by value: its mutex must outlive the model when a read ends after
    // it.
    QThreadPool::globalInstance()->start([listing, channel = FChannel] {
        Fill(*listing);
        // Locked only after the slow reading, so destroying the model does not wait for the disk.
        QMutexLocker lock(&channel->mutex);
        if (FolderFileModel* model = channel->model)
            QMetaObject::invokeMethod(
                model, [model, listing] { model->ApplyListing(listing); }, Qt::QueuedConnection);
    });
}

void FolderFileModel::Fill(Listing& listing) {
    // The entries arrive sorted by name with their keys set, and the filter below keeps that
    // order.
    std::vector<FileEntry> entries = ReadFolderFiles(listing.path, NameOrder());
    listing.rows.reserve(entries.size());
    for (FileEntry& entry : entries)
        if (Wanted(entry, listing.types, listing.showZip))
            listing.rows.push_back(std::move(entry));
}

// Special files (sockets, pipes, devices) and links whose target is gone count as hidden
// system entries, as in the folder tree.
bool FolderFileModel::Wanted(const FileEntry& entry, TShellObjectTypes types, bool showZip) {
    // The order of the tests matters. ".old.zip" with showZip set but without otHidden stops at
    // the hidden test. "a.zip" gets as far as the archive test, where showZip decides alone,
    // whatever otNonFolders says.
    if (entry.isDir)
        return false;
    if (entry.IsHidden() && !(types & otHidden))
        return false;
    if (!entry.isRegular && !(types & otHiddenSystem))
        return false;
    if (IsArchiveFile(entry.name))
        return showZip;
    return (types & otNonFolders) != 0;
}

void FolderFileModel::ApplyListing(const std::shared_ptr<Listing>& listing) {
    // For example, SetFolder on a new model raises the number to 1 and its StartRead to 2; another
    // SetFolder makes it 4. The first listing then arrives with 2 and is dropped.
    if (listing->request != FRequest)
        return; // another folder or a newer read was asked for meanwhile
    beginResetModel();
    FreeOnWorker(FRows);
    FRows = std::move(listing->rows);
    // Both caches go by bare name, so an entry from an earlier read could answer for a different
    // file. They are emptied before SortRows, which fills the type names again when sorting by
    // type.
    FTypeNames.clear();
    FPictures.clear();
    // Rows come from the worker by ascending name, so the default order needs no sorting here.
    if (FSortColumn != NameColumn || FSortOrder != Qt::AscendingOrder)
        SortRows();
    endResetModel();
    emit FolderRead();
}

int FolderFileModel::RowOf(const QString& name) const {
    const auto found = std::find_if(FRows.begin(), FRows.end(), [&](const FileEntry& e) { return e.name == name; });
    return found == FRows.end() ? -1 : int(found - FRows.begin());
}

int FolderFileModel::rowCount(const QModelIndex& parent) const {
    // A table has no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(FRows.size());
}

int FolderFileModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QString FolderFileModel::EntryPath(const FileEntry& entry) const {
    // Joins with the current folder, which is right for each row because SetFolder empties the
    // rows as soon as the folder changes.
    return QDir(FFolder).filePath(entry.name);
}

QString FolderFileModel::TypeName(const FileEntry& entry) const {
    // Looked up on first use and then kept, since the type is asked for at each repaint and in
    // many comparisons of a sort.
    auto found = FTypeNames.constFind(entry.name);
    if (found == FTypeNames.constEnd())
        found = FTypeNames.insert(entry.name, FIcons.type(QFileInfo(EntryPath(entry))));
    return *found;
}

QIcon FolderFileModel::Picture(const FileEntry& entry) const {
    auto found = FPictures.constFind(entry.name);
    if (found == FPictures.constEnd()) {
        QIcon picture = FIcons.icon(QFileInfo(EntryPath(entry)));
        found = FPictures.insert(entry.name, picture.isNull() ? FFilePicture : picture);
    }
    return *found;
}

QVariant FolderFileModel::data(const QModelIndex& index, int role) const {
    // An index may be older than the last reset, so its row is checked against the present rows.
    if (!index.isValid() || size_t(index.row()) >= FRows.size())
        return QVariant();
    const FileEntry& entry = FRows[size_t(index.row())];
    if (role == Qt::DecorationRole && index.column() == NameColumn)
        return Picture(entry);
    if (role == Qt::TextAlignmentRole && index.column() == SizeColumn)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    switch (index.column()) {
    case NameColumn:
        return entry.name;
    case SizeColumn:
        // A dangling link has no target to measure; its cell stays empty instead of telling a size
        // of 0.
        return entry.isDangling ? QString() : QLocale().formattedDataSize(entry.size);
    case TypeColumn:
        return TypeName(entry);
    default:
        return entry.isDangling
                   ? QString()
                   : QLocale().toString(QDateTime::fromMSecsSinceEpoch(entry.modifiedMs), QLocale::ShortFormat);
    }
}

QVariant FolderFileModel::headerData(int section, Qt::Orientation orientation, int role) const {
    static const char* const Titles[] = {"Name", "Size", "Type", "Date Modified"};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return TranslateIn(DialogsDomain, QString::fromLatin1(Titles[section]));
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags FolderFileModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == NameColumn)
        flags |= Qt::ItemIsEditable;
    return flags;
}

// Asked for by the view's header; the views keep their selection through the move.
void FolderFileModel::sort(int column, Qt::SortOrder order) {
    if (column == FSortColumn && order == FSortOrder)
        return;
    FSortColumn = column;
    FSortOrder = order;
    emit layoutAboutToBeChanged();
    // Taken after the signal above, because views may make persistent indexes in answer to it.
    const QModelIndexList before = persistentIndexList();
    // The names are noted before sorting, while the old row numbers still fit. A name is unique
    // within a folder, so it finds its row again.
    QStringList names;
    for (const QModelIndex& index : before)
        names << FRows[size_t(index.row())].name;
    SortRows();
    QHash<QString, int> rows;
    if (!before.isEmpty())
        for (size_t row = 0; row < FRows.size(); ++row)
            rows.insert(FRows[row].name, int(row));
    QModelIndexList after;
    // If "b.txt" moves from row 3 to row 0, the index (3, 1) becomes (0, 1): the column stays.
    for (qsizetype i = 0; i < before.size(); ++i)
        after << index(rows.value(names[i]), before[i].column());
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

// Equal sizes, types or dates fall back to the name, so the order does not depend on how the rows
// stood before.
void FolderFileModel::SortRows() {
    const auto by = [this](const FileEntry& a, const FileEntry& b) {
        switch (FSortColumn) {
        case SizeColumn:
            return a.size != b.size ? a.size < b.size : NameLess(a, b);
        case TypeColumn: {
            const QString ta = TypeName(a), tb = TypeName(b);
            return ta != tb ? ta < tb : NameLess(a, b);
        }
        case DateColumn:
            return a.modifiedMs != b.modifiedMs ? a.modifiedMs < b.modifiedMs : NameLess(a, b);
        default:
            return NameLess(a, b);
        }
    };
    // Descending swaps the arguments instead of negating the result: a negated "less" would be
    // true for equal rows, which std::sort does not allow.
    if (FSortOrder == Qt::AscendingOrder)
        std::sort(FRows.begin(), FRows.end(), by);
    else
        std::sort(FRows.begin(), FRows.end(), [&by](const FileEntry& a, const FileEntry& b) { return by(b, a); });
}

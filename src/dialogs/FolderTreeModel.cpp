#include "dialogs/FolderTreeModel.h"

#include <QAbstractFileIconProvider>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QThreadPool>

#include "dialogs/ShellFolders.h"
#include <algorithm>

struct TFolderTreeModel::TNode {
    enum State { Unread, Reading, Read };
    TFolderEntry entry;
    TNode* parent = nullptr;
    size_t row = 0;
    std::vector<std::unique_ptr<TNode>> children;
    State state = Unread;
    quint64 request = 0;
    bool forced = false; // put in on the way to a shown path: stays whatever the filter says
};

// One read of a folder, filled on a worker thread: its rows made and sorted there, each with
// whether the filter of the read's time lists it.
struct TFolderTreeModel::TListing {
    QString path;
    quint64 request = 0;
    TShellObjectTypes types = 0;
    bool showZip = false;
    std::vector<std::unique_ptr<TNode>> nodes;
    std::vector<bool> wanted;
};

// How a read finds its way back: the model clears the pointer when it goes.
struct TFolderTreeModel::TChannel {
    QMutex mutex;
    TFolderTreeModel* model = nullptr;
};

namespace {

bool IsBelowOrSame(const QString& path, const QString& top) {
    if (top == QDir::rootPath())
        return path.startsWith(top);
    return path == top || path.startsWith(top + QLatin1Char('/'));
}

bool EntryLess(const TFolderEntry& a, const TFolderEntry& b) {
    return FolderEntryLess(a, b);
}

} // namespace

TFolderTreeModel::TFolderTreeModel(QObject* parent) : QAbstractItemModel(parent), FChannel(new TChannel) {
    FChannel->model = this;
    const QAbstractFileIconProvider icons;
    FFolderIcon = icons.icon(QAbstractFileIconProvider::Folder);
    FFileIcon = icons.icon(QAbstractFileIconProvider::File);
    FTopPath = QDir::rootPath();
    Rebuild();
}

TFolderTreeModel::~TFolderTreeModel() {
    QMutexLocker lock(&FChannel->mutex);
    FChannel->model = nullptr;
}

void TFolderTreeModel::Rebuild() {
    beginResetModel();
    FRoot = std::make_unique<TNode>();
    auto top = std::make_unique<TNode>();
    top->entry.name = FTopPath;
    top->entry.isDir = true;
    top->parent = FRoot.get();
    FRoot->children.push_back(std::move(top));
    endResetModel();
}

void TFolderTreeModel::SetTopPath(const QString& path) {
    FTopPath = path;
    Rebuild();
}

QModelIndex TFolderTreeModel::TopIndex() const {
    return index(0, 0);
}

void TFolderTreeModel::SetObjectTypes(TShellObjectTypes types) {
    if (types == FTypes)
        return;
    FTypes = types;
    Rebuild();
}

void TFolderTreeModel::SetShowZip(bool show) {
    if (show == FShowZip)
        return;
    FShowZip = show;
    Rebuild();
}

bool TFolderTreeModel::Wanted(const TFolderEntry& entry, TShellObjectTypes types, bool showZip) {
    if (entry.IsHidden() && !(types & otHidden))
        return false;
    return entry.isDir ? (types & otFolders) != 0 : entry.isArchive && showZip;
}

TFolderTreeModel::TNode* TFolderTreeModel::NodeOf(const QModelIndex& index) const {
    return index.isValid() ? static_cast<TNode*>(index.internalPointer()) : FRoot.get();
}

QModelIndex TFolderTreeModel::IndexOfNode(const TNode* node) const {
    if (!node || node == FRoot.get())
        return QModelIndex();
    return createIndex(int(node->row), 0, const_cast<TNode*>(node));
}

QString TFolderTreeModel::NodePath(const TNode* node) const {
    if (!node || node == FRoot.get())
        return QString();
    QStringList names;
    for (; node->parent != FRoot.get(); node = node->parent)
        names.prepend(node->entry.name);
    if (names.isEmpty())
        return FTopPath;
    return (FTopPath.endsWith(QLatin1Char('/')) ? FTopPath : FTopPath + QLatin1Char('/')) +
           names.join(QLatin1Char('/'));
}

// Children are sorted, so a folder is found by its key; an archive (or a name the key does not
// find) by looking at each.
TFolderTreeModel::TNode* TFolderTreeModel::FindChild(const TNode* node, const QString& name) const {
    TFolderEntry probe;
    probe.name = name;
    probe.isDir = true;
    probe.key = FOrder.Key(name);
    const auto& children = node->children;
    const auto found =
        std::lower_bound(children.begin(), children.end(), probe,
                         [](const auto& child, const TFolderEntry& e) { return EntryLess(child->entry, e); });
    if (found != children.end() && (*found)->entry.name == name)
        return found->get();
    for (const auto& child : children)
        if (child->entry.name == name)
            return child.get();
    return nullptr;
}

TFolderTreeModel::TNode* TFolderTreeModel::FindNode(const QString& path) const {
    const QString clean = QDir::cleanPath(path);
    if (!IsBelowOrSame(clean, FTopPath))
        return nullptr;
    TNode* node = FRoot->children.front().get();
    const QStringList steps = clean.mid(FTopPath.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& step : steps)
        if (!(node = FindChild(node, step)))
            return nullptr;
    return node;
}

QString TFolderTreeModel::FilePath(const QModelIndex& index) const {
    return index.isValid() ? NodePath(NodeOf(index)) : QString();
}

QModelIndex TFolderTreeModel::IndexOf(const QString& path) const {
    return IndexOfNode(FindNode(path));
}

bool TFolderTreeModel::IsDir(const QModelIndex& index) const {
    return index.isValid() && NodeOf(index)->entry.isDir;
}

bool TFolderTreeModel::IsLoaded(const QString& path) const {
    const TNode* node = FindNode(path);
    return node && node->state == TNode::Read;
}

QModelIndex TFolderTreeModel::Reveal(const QString& path) {
    const QString clean = QDir::cleanPath(path);
    const QFileInfo info(clean);
    if (!IsBelowOrSame(clean, FTopPath) || !(info.isDir() || (FShowZip && IsArchiveFile(clean) && info.isFile())))
        return QModelIndex();
    TNode* node = FRoot->children.front().get();
    QString walked = FTopPath;
    const QStringList steps = clean.mid(FTopPath.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& step : steps) {
        StartRead(node);
        walked = walked.endsWith(QLatin1Char('/')) ? walked + step : walked + QLatin1Char('/') + step;
        TNode* child = FindChild(node, step);
        if (!child) {
            const QFileInfo stepInfo(walked);
            TFolderEntry entry;
            entry.name = step;
            entry.isDir = stepInfo.isDir();
            entry.isLink = stepInfo.isSymLink();
            entry.isArchive = !entry.isDir;
            entry.key = FOrder.Key(step);
            child = PutChild(node, std::move(entry));
        }
        node = child;
    }
    return IndexOfNode(node);
}

TFolderTreeModel::TNode* TFolderTreeModel::PutChild(TNode* parent, TFolderEntry entry) {
    auto& children = parent->children;
    const auto at =
        std::lower_bound(children.begin(), children.end(), entry,
                         [](const auto& child, const TFolderEntry& e) { return EntryLess(child->entry, e); });
    const size_t row = size_t(at - children.begin());
    auto node = std::make_unique<TNode>();
    node->entry = std::move(entry);
    node->parent = parent;
    node->forced = true;
    TNode* added = node.get();
    beginInsertRows(IndexOfNode(parent), int(row), int(row));
    children.insert(children.begin() + row, std::move(node));
    Renumber(parent, row);
    endInsertRows();
    return added;
}

void TFolderTreeModel::Renumber(TNode* node, size_t from) {
    for (size_t row = from; row < node->children.size(); ++row)
        node->children[row]->row = row;
}

void TFolderTreeModel::StartRead(TNode* node) {
    if (node->state != TNode::Unread)
        return;
    if (!node->entry.isDir) {
        node->state = TNode::Read; // an archive: nothing below it in the tree
        return;
    }
    node->state = TNode::Reading;
    node->request = ++FLastRequest;
    auto listing = std::make_shared<TListing>();
    listing->path = NodePath(node);
    listing->request = node->request;
    listing->types = FTypes;
    listing->showZip = FShowZip;
    QThreadPool::globalInstance()->start([listing, channel = FChannel] {
        Fill(*listing);
        QMutexLocker lock(&channel->mutex);
        if (TFolderTreeModel* model = channel->model)
            QMetaObject::invokeMethod(
                model, [model, listing] { model->ApplyListing(listing); }, Qt::QueuedConnection);
    });
}

void TFolderTreeModel::Fill(TListing& listing) {
    std::vector<TFolderEntry> entries = ReadFolderEntries(listing.path);
    SortFolderEntries(entries, TNameOrder());
    listing.nodes.reserve(entries.size());
    listing.wanted.reserve(entries.size());
    for (TFolderEntry& entry : entries) {
        listing.wanted.push_back(Wanted(entry, listing.types, listing.showZip));
        auto node = std::make_unique<TNode>();
        node->entry = std::move(entry);
        listing.nodes.push_back(std::move(node));
    }
}

void TFolderTreeModel::ApplyListing(const std::shared_ptr<TListing>& listing) {
    TNode* node = FindNode(listing->path);
    if (!node || node->state != TNode::Reading || node->request != listing->request)
        return; // the tree was rebuilt or the folder read anew meanwhile
    Merge(node, *listing);
    node->state = TNode::Read;
    if (node->children.empty()) {
        // No subfolders after all: the view drops the node's expand mark.
        const QModelIndex index = IndexOfNode(node);
        emit dataChanged(index, index);
    }
    emit DirectoryLoaded(listing->path);
}

// The rows that are still there stay (with what was read below them); the others go, and the
// new ones come in runs between them.
void TFolderTreeModel::Merge(TNode* node, TListing& listing) {
    std::vector<std::unique_ptr<TNode>> wanted;
    wanted.reserve(listing.nodes.size());
    for (size_t i = 0; i < listing.nodes.size(); ++i) {
        std::unique_ptr<TNode>& read = listing.nodes[i];
        if (listing.wanted[i]) {
            wanted.push_back(std::move(read));
        } else if (!node->children.empty()) {
            const TNode* old = FindChild(node, read->entry.name);
            if (old && old->forced)
                wanted.push_back(std::move(read));
        }
    }
    RemoveMissing(node, wanted);
    InsertNew(node, wanted);
}

namespace {

bool NodeLess(const std::unique_ptr<TFolderTreeModel::TNode>& a, const std::unique_ptr<TFolderTreeModel::TNode>& b) {
    return FolderEntryLess(a->entry, b->entry);
}

} // namespace

void TFolderTreeModel::RemoveMissing(TNode* node, const std::vector<std::unique_ptr<TNode>>& wanted) {
    auto& children = node->children;
    const auto present = [&wanted](const std::unique_ptr<TNode>& child) {
        return std::binary_search(wanted.begin(), wanted.end(), child, NodeLess);
    };
    for (size_t end = children.size(); end > 0;) {
        if (present(children[end - 1])) {
            --end;
            continue;
        }
        size_t begin = end - 1;
        while (begin > 0 && !present(children[begin - 1]))
            --begin;
        beginRemoveRows(IndexOfNode(node), int(begin), int(end - 1));
        children.erase(children.begin() + begin, children.begin() + end);
        Renumber(node, begin);
        endRemoveRows();
        end = begin;
    }
}

void TFolderTreeModel::InsertNew(TNode* node, std::vector<std::unique_ptr<TNode>>& wanted) {
    auto& children = node->children;
    const auto same = [](const TFolderEntry& a, const TFolderEntry& b) { return !EntryLess(a, b) && !EntryLess(b, a); };
    const auto kept = [&](size_t row, size_t i) {
        return row < children.size() && same(children[row]->entry, wanted[i]->entry);
    };
    size_t row = 0;
    for (size_t i = 0; i < wanted.size();) {
        if (kept(row, i)) {
            children[row]->entry.isLink = wanted[i]->entry.isLink;
            ++row, ++i;
            continue;
        }
        size_t end = i;
        while (end < wanted.size() && !kept(row, end))
            wanted[end++]->parent = node;
        beginInsertRows(IndexOfNode(node), int(row), int(row + (end - i) - 1));
        children.insert(children.begin() + row, std::make_move_iterator(wanted.begin() + i),
                        std::make_move_iterator(wanted.begin() + end));
        Renumber(node, row);
        endInsertRows();
        row += end - i;
        i = end;
    }
}

void TFolderTreeModel::Reread(const QModelIndex& index) {
    TNode* node = index.isValid() ? NodeOf(index) : nullptr;
    if (!node)
        return;
    node->state = TNode::Unread;
    StartRead(node);
    for (const auto& child : node->children) {
        if (child->state == TNode::Unread)
            continue;
        child->state = TNode::Unread;
        StartRead(child.get());
    }
}

QModelIndex TFolderTreeModel::index(int row, int column, const QModelIndex& parent) const {
    const TNode* node = NodeOf(parent);
    if (column != 0 || row < 0 || size_t(row) >= node->children.size())
        return QModelIndex();
    return createIndex(row, 0, node->children[size_t(row)].get());
}

QModelIndex TFolderTreeModel::parent(const QModelIndex& child) const {
    return child.isValid() ? IndexOfNode(NodeOf(child)->parent) : QModelIndex();
}

int TFolderTreeModel::rowCount(const QModelIndex& parent) const {
    return parent.column() > 0 ? 0 : int(NodeOf(parent)->children.size());
}

int TFolderTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

// A folder not read yet may hold folders: it offers to be expanded until it has been read.
bool TFolderTreeModel::hasChildren(const QModelIndex& parent) const {
    const TNode* node = NodeOf(parent);
    if (node == FRoot.get())
        return true;
    return node->state == TNode::Read ? !node->children.empty() : node->entry.isDir;
}

bool TFolderTreeModel::canFetchMore(const QModelIndex& parent) const {
    const TNode* node = NodeOf(parent);
    return node != FRoot.get() && node->state == TNode::Unread && node->entry.isDir;
}

void TFolderTreeModel::fetchMore(const QModelIndex& parent) {
    TNode* node = NodeOf(parent);
    if (node != FRoot.get())
        StartRead(node);
}

QVariant TFolderTreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return QVariant();
    const TNode* node = NodeOf(index);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (node->parent == FRoot.get())
            return FTopPath == QDir::rootPath() ? FTopPath : QFileInfo(FTopPath).fileName();
        return node->entry.name;
    case Qt::DecorationRole:
        return node->entry.isDir ? FFolderIcon : FFileIcon;
    default:
        return QVariant();
    }
}

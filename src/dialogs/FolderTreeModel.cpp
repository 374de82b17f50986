#include "dialogs/FolderTreeModel.h"

#include <QAbstractFileIconProvider>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QThreadPool>
#include <algorithm>

#include "dialogs/EntryPictures.h"
#include "dialogs/ShellFolders.h"
#include "i18n/Translation.h"

// One row of the tree. Model indexes hold its address, so nodes are owned through unique_ptr and
// do not move in memory when their siblings shift.
struct FolderTreeModel::Node {
    enum State { Unread, Reading, Read };
    FolderEntry entry;
    Node* parent = nullptr;
    // The node's place among its parent's children, stored so that its index can be made without a
    // search; Renumber must run after each insertion or removal.
    size_t row = 0;
    std::vector<std::unique_ptr<Node>> children;
    State state = Unread;
    // The number of the latest read of this node; a listing with another number is dropped.
    quint64 request = 0;
    bool forced = false; // put in on the way to a shown path: stays whatever the filter says
};

// One read of a folder, filled on a worker thread: its rows made and sorted there, each with
// whether the filter of the read's time lists it.
struct FolderTreeModel::Listing {
    QString path;
    quint64 request = 0;
    // Copies of the filter, so that the worker reads no member of the model.
    TShellObjectTypes types = 0;
    bool showZip = false;
    std::vector<std::unique_ptr<Node>> nodes;
    std::vector<bool> wanted;
};

// How a read finds its way back: the model clears the pointer when it goes.
struct FolderTreeModel::Channel {
    // Held both while a worker uses the pointer and while the destructor clears it, so the model
    // cannot go between the check and the call.
    QMutex mutex;
    FolderTreeModel* model = nullptr;
};

namespace {

bool IsBelowOrSame(const QString& path, const QString& top) {
    // The root ends in a slash already. For other folders the added slash keeps "/home/ab" from
    // counting as below "/home/a".
    if (top == QDir::rootPath())
        return path.startsWith(top);
    return path == top || path.startsWith(top + QLatin1Char('/'));
}

bool EntryLess(const FolderEntry& a, const FolderEntry& b) {
    return FolderEntryLess(a, b);
}

} // namespace

FolderTreeModel::FolderTreeModel(QObject* parent) : QAbstractItemModel(parent), FChannel(new Channel) {
    FChannel->model = this;
    const QAbstractFileIconProvider icons;
    FFolderIcon = FolderPicture(icons);
    FFileIcon = FilePicture(icons);
    FTopPath = QDir::rootPath();
    Rebuild();
}

FolderTreeModel::~FolderTreeModel() {
    // Waits for a worker that is just posting its call; later ones find a null pointer and drop
    // their listing. Qt discards calls already queued for a destroyed object.
    QMutexLocker lock(&FChannel->mutex);
    FChannel->model = nullptr;
}

// Drops all nodes, so indexes held outside become invalid. FLastRequest goes on counting, so a
// listing from before the reset cannot match a read started after it.
void FolderTreeModel::Rebuild() {
    beginResetModel();
    FRoot = std::make_unique<Node>();
    auto top = std::make_unique<Node>();
    top->entry.name = FTopPath;
    top->entry.isDir = true;
    top->parent = FRoot.get();
    FRoot->children.push_back(std::move(top));
    endResetModel();
}

void FolderTreeModel::SetTopPath(const QString& path) {
    FTopPath = path;
    Rebuild();
}

QModelIndex FolderTreeModel::TopIndex() const {
    return index(0, 0);
}

void FolderTreeModel::SetObjectTypes(TShellObjectTypes types) {
    // A reset would cost the view its expanded folders, so an unchanged filter does nothing.
    if (types == FTypes)
        return;
    FTypes = types;
    Rebuild();
}

void FolderTreeModel::SetShowZip(bool show) {
    if (show == FShowZip)
        return;
    FShowZip = show;
    Rebuild();
}

// Static in effect: it works from the arguments alone, as it is called on worker threads with the
// filter of the read's time.
bool FolderTreeModel::Wanted(const FolderEntry& entry, TShellObjectTypes types, bool showZip) {
    if (entry.IsHidden() && !(types & otHidden))
        return false;
    return entry.isDir ? (types & otFolders) != 0 : entry.isArchive && showZip;
}

FolderTreeModel::Node* FolderTreeModel::NodeOf(const QModelIndex& index) const {
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : FRoot.get();
}

QModelIndex FolderTreeModel::IndexOfNode(const Node* node) const {
    if (!node || node == FRoot.get())
        return QModelIndex();
    return createIndex(int(node->row), 0, const_cast<Node*>(node));
}

QString FolderTreeModel::NodePath(const Node* node) const {
    if (!node || node == FRoot.get())
        return QString();
    QStringList names;
    // Climbs up to the top node and leaves it out, since its name is a whole path. Under the top
    // "/home", node b in a gives "/home/a/b"; the top "/" gets no second slash.
    for (; node->parent != FRoot.get(); node = node->parent)
        names.prepend(node->entry.name);
    if (names.isEmpty())
        return FTopPath;
    return (FTopPath.endsWith(QLatin1Char('/')) ? FTopPath : FTopPath + QLatin1Char('/')) +
           names.join(QLatin1Char('/'));
}

// Children are sorted, so a folder is found by its key; an archive (or a name the key does not
// find) by looking at each.
FolderTreeModel::Node* FolderTreeModel::FindChild(const Node* node, const QString& name) const {
    // The probe needs a key and the folder flag to sort where a folder of this name would stand.
    FolderEntry probe;
    probe.name = name;
    probe.isDir = true;
    probe.key = FOrder.Key(name);
    const auto& children = node->children;
    const auto found =
        std::lower_bound(children.begin(), children.end(), probe,
                         [](const auto& child, const FolderEntry& e) { return EntryLess(child->entry, e); });
    // lower_bound gives the first child that does not sort before the probe, which may be another
    // one, so the name is compared.
    if (found != children.end() && (*found)->entry.name == name)
        return found->get();
    for (const auto& child : children)
        if (child->entry.name == name)
            return child.get();
    return nullptr;
}

FolderTreeModel::Node* FolderTreeModel::FindNode(const QString& path) const {
    const QString clean = QDir::cleanPath(path);
    if (!IsBelowOrSame(clean, FTopPath))
        return nullptr;
    Node* node = FRoot->children.front().get();
    // Under the top "/home" the path "/home/a/b" leaves the steps a and b; the top's own path
    // leaves none and gives the top node.
    const QStringList steps = clean.mid(FTopPath.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& step : steps)
        if (!(node = FindChild(node, step)))
            return nullptr;
    return node;
}

QString FolderTreeModel::FilePath(const QModelIndex& index) const {
    return index.isValid() ? NodePath(NodeOf(index)) : QString();
}

QModelIndex FolderTreeModel::IndexOf(const QString& path) const {
    return IndexOfNode(FindNode(path));
}

bool FolderTreeModel::IsDir(const QModelIndex& index) const {
    return index.isValid() && NodeOf(index)->entry.isDir;
}

bool FolderTreeModel::IsLoaded(const QString& path) const {
    const Node* node = FindNode(path);
    return node && node->state == Node::Read;
}

// Gives an index at once, without waiting for the reads: a level the tree does not show yet is put
// in by hand, and the listing that arrives later is merged around it.
QModelIndex FolderTreeModel::Reveal(const QString& path) {
    const QString clean = QDir::cleanPath(path);
    const QFileInfo info(clean);
    // The disk is asked first, so that no row is put in for a path that does not exist.
    if (!IsBelowOrSame(clean, FTopPath) || !(info.isDir() || (FShowZip && IsArchiveFile(clean) && info.isFile())))
        return QModelIndex();
    Node* node = FRoot->children.front().get();
    QString walked = FTopPath;
    const QStringList steps = clean.mid(FTopPath.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& step : steps) {
        // Reads each folder passed on the way, so that the siblings of the shown path come in too;
        // one already read or being read is left alone.
        StartRead(node);
        walked = walked.endsWith(QLatin1Char('/')) ? walked + step : walked + QLatin1Char('/') + step;
        Node* child = FindChild(node, step);
        if (!child) {
            const QFileInfo stepInfo(walked);
            FolderEntry entry;
            entry.name = step;
            entry.isDir = stepInfo.isDir();
            entry.isLink = stepInfo.isSymLink();
            // Steps before the last are folders, and for the last the check above let through only
            // a folder or an archive.
            entry.isArchive = !entry.isDir;
            entry.key = FOrder.Key(step);
            child = PutChild(node, std::move(entry));
        }
        node = child;
    }
    return IndexOfNode(node);
}

FolderTreeModel::Node* FolderTreeModel::PutChild(Node* parent, FolderEntry entry) {
    auto& children = parent->children;
    // The entry must have its key set, or the comparison has nothing to work on.
    const auto at =
        std::lower_bound(children.begin(), children.end(), entry,
                         [](const auto& child, const FolderEntry& e) { return EntryLess(child->entry, e); });
    const size_t row = size_t(at - children.begin());
    auto node = std::make_unique<Node>();
    node->entry = std::move(entry);
    node->parent = parent;
    node->forced = true;
    Node* added = node.get();
    // Qt wants the announcement before the children change. Renumber comes before endInsertRows,
    // because views may ask for indexes as soon as that signals.
    beginInsertRows(IndexOfNode(parent), int(row), int(row));
    children.insert(children.begin() + row, std::move(node));
    Renumber(parent, row);
    endInsertRows();
    return added;
}

// Rows before the change keep their place, so counting starts at "from".
void FolderTreeModel::Renumber(Node* node, size_t from) {
    for (size_t row = from; row < node->children.size(); ++row)
        node->children[row]->row = row;
}

// Starts a read only for an Unread node, so repeated calls while one is running cost nothing.
void FolderTreeModel::StartRead(Node* node) {
    if (node->state != Node::Unread)
        return;
    if (!node->entry.isDir) {
        node->state = Node::Read; // an archive: nothing below it in the tree
        return;
    }
    node->state = Node::Reading;
    node->request = ++FLastRequest;
    // The worker gets no node, since that may be gone when the read ends; ApplyListing finds it
    // again by the path.
    auto listing = std::make_shared<Listing>();
    listing->path = NodePath(node);
    listing->request = node->request;
    listing->types = FTypes;
    listing->showZip = FShowZip;
    QThreadPool::globalInstance()->start([listing, channel = FChannel] {
        // Done before the lock is taken, so that a slow disk does not hold up the model's
        // destructor.
        Fill(*listing);
        QMutexLocker lock(&channel->mutex);
        if (FolderTreeModel* model = channel->model)
            QMetaObject::invokeMethod(
                model, [model, listing] { model->ApplyListing(listing); }, Qt::QueuedConnection);
    });
}

void FolderTreeModel::Fill(Listing& listing) {
    std::vector<FolderEntry> entries = ReadFolderEntries(listing.path);
    // An order of its own keeps the worker off FOrder. Both must sort alike, because these keys
    // are later compared with keys from FOrder.
    SortFolderEntries(entries, NameOrder());
    listing.nodes.reserve(entries.size());
    listing.wanted.reserve(entries.size());
    for (FolderEntry& entry : entries) {
        // Must come before the entry is moved into its node.
        listing.wanted.push_back(Wanted(entry, listing.types, listing.showZip));
        auto node = std::make_unique<Node>();
        node->entry = std::move(entry);
        listing.nodes.push_back(std::move(node));
    }
}

void FolderTreeModel::ApplyListing(const std::shared_ptr<Listing>& listing) {
    Node* node = FindNode(listing->path);
    // If a folder is reread while read 7 is running, its node carries 8: listing 7 is dropped and
    // listing 8 is merged.
    if (!node || node->state != Node::Reading || node->request != listing->request)
        return; // the tree was rebuilt or the folder read anew meanwhile
    Merge(node, *listing);
    node->state = Node::Read;
    if (node->children.empty()) {
        // No subfolders after all: the view drops the node's expand mark.
        const QModelIndex index = IndexOfNode(node);
        emit dataChanged(index, index);
    }
    emit DirectoryLoaded(listing->path);
}

// The rows that are still there stay (with what was read below them); the others go, and the
// new ones come in runs between them.
void FolderTreeModel::Merge(Node* node, Listing& listing) {
    // Filled in the listing's order and therefore sorted, as the binary searches of the next steps
    // need.
    std::vector<std::unique_ptr<Node>> wanted;
    wanted.reserve(listing.nodes.size());
    for (size_t i = 0; i < listing.nodes.size(); ++i) {
        std::unique_ptr<Node>& read = listing.nodes[i];
        if (listing.wanted[i]) {
            wanted.push_back(std::move(read));
        } else if (!node->children.empty()) {
            // An entry the filter leaves out, such as a hidden folder, stays if Reveal had put it
            // in.
            const Node* old = FindChild(node, read->entry.name);
            if (old && old->forced)
                wanted.push_back(std::move(read));
        }
    }
    // The order matters. Revealed rows must be in wanted before RemoveMissing drops what wanted
    // lacks, and InsertNew counts on each remaining row having its match there.
    KeepRevealedSinceRead(node, wanted);
    RemoveMissing(node, wanted);
    InsertNew(node, wanted);
}

namespace {

bool NodeLess(const std::unique_ptr<FolderTreeModel::Node>& a, const std::unique_ptr<FolderTreeModel::Node>& b) {
    return FolderEntryLess(a->entry, b->entry);
}

} // namespace

// A folder put in on the way to a shown path after the read began (made meanwhile, as by New) is
// not in the listing but is there: it stays, so that the selection on it does not jump.
void FolderTreeModel::KeepRevealedSinceRead(const Node* node, std::vector<std::unique_ptr<Node>>& wanted) const {
    for (const auto& child : node->children) {
        if (!child->forced || std::binary_search(wanted.begin(), wanted.end(), child, NodeLess))
            continue;
        // The disk decides, since the entry may also have been deleted after it was revealed.
        const QFileInfo info(NodePath(child.get()));
        if (!(child->entry.isDir ? info.isDir() : info.isFile()))
            continue;
        // A bare copy of the entry is enough: it only marks the row as wanted, and InsertNew
        // leaves the old node with its children in place.
        auto kept = std::make_unique<Node>();
        kept->entry = child->entry;
        wanted.insert(std::lower_bound(wanted.begin(), wanted.end(), kept, NodeLess), std::move(kept));
    }
}

void FolderTreeModel::RemoveMissing(Node* node, const std::vector<std::unique_ptr<Node>>& wanted) {
    auto& children = node->children;
    const auto present = [&wanted](const std::unique_ptr<Node>& child) {
        return std::binary_search(wanted.begin(), wanted.end(), child, NodeLess);
    };
    // Goes from the end to the front, so a removal does not shift rows still to be checked, and
    // takes neighbours in one run. With rows a, b, c, d and b and c missing, begin is 1 and end is
    // 3, so rows 1 to 2 go at once.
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

void FolderTreeModel::InsertNew(Node* node, std::vector<std::unique_ptr<Node>>& wanted) {
    auto& children = node->children;
    const auto same = [](const FolderEntry& a, const FolderEntry& b) { return !EntryLess(a, b) && !EntryLess(b, a); };
    const auto kept = [&](size_t row, size_t i) {
        return row < children.size() && same(children[row]->entry, wanted[i]->entry);
    };
    size_t row = 0;
    // Both lists are sorted, so one pass is enough. With rows b, d and wanted a, b, c, d, it
    // inserts a at row 0, passes b, inserts c at row 2 and passes d.
    for (size_t i = 0; i < wanted.size();) {
        if (kept(row, i)) {
            // The old node stays with all that was read below it; its link flag is brought up to
            // date, as it has no part in the order.
            children[row]->entry.isLink = wanted[i]->entry.isLink;
            ++row, ++i;
            continue;
        }
        // Collects the new entries up to the next row that stays. Nodes from the worker have no
        // parent yet and get it here, before they enter the tree.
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

// Reads the folder again, together with those children that were read or are being read. The rows
// stay until the listings are merged, and a read still running is outdated by the new request
// number. Folders further down keep what they have.
void FolderTreeModel::Reread(const QModelIndex& index) {
    Node* node = index.isValid() ? NodeOf(index) : nullptr;
    if (!node)
        return;
    node->state = Node::Unread;
    StartRead(node);
    // StartRead changes no rows itself, so the children can be walked meanwhile.
    for (const auto& child : node->children) {
        if (child->state == Node::Unread)
            continue;
        child->state = Node::Unread;
        StartRead(child.get());
    }
}

void FolderTreeModel::Renamed(const QModelIndex& index, const QString& name) {
    Node* node = index.isValid() ? NodeOf(index) : nullptr;
    if (!node || node->parent == FRoot.get())
        return;
    node->entry.name = name;
    node->entry.key = FOrder.Key(name);
    MoveToSortedRow(node);
    const QModelIndex moved = IndexOfNode(node);
    emit dataChanged(moved, moved);
    RestartReads(node);
}

void FolderTreeModel::MoveToSortedRow(Node* node) {
    auto& siblings = node->parent->children;
    const size_t from = node->row;
    size_t to = 0; // among the other siblings
    for (size_t row = 0; row < siblings.size(); ++row)
        if (row != from && EntryLess(siblings[row]->entry, node->entry))
            ++to;
    const size_t destination = to < from ? to : to + 1; // before the move
    if (destination == from || destination == from + 1)
        return;
    const QModelIndex parent = IndexOfNode(node->parent);
    beginMoveRows(parent, int(from), int(from), parent, int(destination));
    std::unique_ptr<Node> taken = std::move(siblings[from]);
    siblings.erase(siblings.begin() + from);
    siblings.insert(siblings.begin() + to, std::move(taken));
    Renumber(node->parent, std::min(from, to));
    endMoveRows();
}

// A read under the old path would find no folder to go to when it arrives.
void FolderTreeModel::RestartReads(Node* node) {
    if (node->state == Node::Reading) {
        node->state = Node::Unread;
        StartRead(node);
    }
    for (const auto& child : node->children)
        RestartReads(child.get());
}

Qt::ItemFlags FolderTreeModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractItemModel::flags(index);
    if (index.isValid() && NodeOf(index)->parent != FRoot.get())
        flags |= Qt::ItemIsEditable;
    return flags;
}

QModelIndex FolderTreeModel::index(int row, int column, const QModelIndex& parent) const {
    const Node* node = NodeOf(parent);
    if (column != 0 || row < 0 || size_t(row) >= node->children.size())
        return QModelIndex();
    return createIndex(row, 0, node->children[size_t(row)].get());
}

QModelIndex FolderTreeModel::parent(const QModelIndex& child) const {
    // For the top row the parent is the hidden root, which IndexOfNode turns into the invalid
    // index.
    return child.isValid() ? IndexOfNode(NodeOf(child)->parent) : QModelIndex();
}

int FolderTreeModel::rowCount(const QModelIndex& parent) const {
    // By Qt's convention only column 0 has children.
    return parent.column() > 0 ? 0 : int(NodeOf(parent)->children.size());
}

int FolderTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

// A folder not read yet may hold folders: it offers to be expanded until it has been read.
bool FolderTreeModel::hasChildren(const QModelIndex& parent) const {
    const Node* node = NodeOf(parent);
    if (node == FRoot.get())
        return true;
    return node->state == Node::Read ? !node->children.empty() : node->entry.isDir;
}

bool FolderTreeModel::canFetchMore(const QModelIndex& parent) const {
    const Node* node = NodeOf(parent);
    // False once a read has started, so that a view does not keep asking while it runs.
    return node != FRoot.get() && node->state == Node::Unread && node->entry.isDir;
}

// Returns before there are any new rows; they come with ApplyListing.
void FolderTreeModel::fetchMore(const QModelIndex& parent) {
    Node* node = NodeOf(parent);
    if (node != FRoot.get())
        StartRead(node);
}

QVariant FolderTreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return QVariant();
    const Node* node = NodeOf(index);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // The top node's name is its whole path, so just the last part is shown. For "/" that part
        // would be empty, hence the path itself.
        if (node->parent == FRoot.get())
            return FTopPath == QDir::rootPath() ? FTopPath : QFileInfo(FTopPath).fileName();
        return node->entry.name;
    case Qt::DecorationRole:
        return node->entry.isDir ? FFolderIcon : FFileIcon;
    default:
        return QVariant();
    }
}

QVariant FolderTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section == 0)
        return TranslateIn(DialogsDomain, QStringLiteral("Name"));
    return QAbstractItemModel::headerData(section, orientation, role);
}

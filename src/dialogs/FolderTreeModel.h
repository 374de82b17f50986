#pragma once

#include <QAbstractItemModel>
#include <QIcon>
#include <QMutex>
#include <memory>
#include <vector>

#include "dialogs/FolderListing.h"
#include "dialogs/NameOrder.h"
#include "dialogs/ShellFolderModel.h"

// The folders below one top folder, for the folder tree: the top folder is the model's only
// top-level row. A folder is read when it is first expanded or a path below it is shown, on a
// worker thread, and sorted there; its rows then arrive in one piece. A path can be shown before
// its folders have been read: the folders on the way are put in at once, and their siblings join
// them when the read arrives. Reading a folder again keeps the rows that are still there, with
// their own subfolders, so that a view keeps its selection and its place.
class FolderTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit FolderTreeModel(QObject* parent = nullptr);
    ~FolderTreeModel() override;

    void SetTopPath(const QString& path);
    QString TopPath() const { return FTopPath; }
    QModelIndex TopIndex() const;

    // Changing what is listed forgets what has been read.
    void SetObjectTypes(TShellObjectTypes types);
    TShellObjectTypes ObjectTypes() const { return FTypes; }
    void SetShowZip(bool show);
    bool ShowZip() const { return FShowZip; }

    QString FilePath(const QModelIndex& index) const;
    QModelIndex IndexOf(const QString& path) const; // invalid when not in the model (yet)
    // The row of a folder at or below the top, put in (with the folders on the way) when it has
    // not been read yet; invalid when the path is no folder there. Starts reading the folders on
    // the way.
    QModelIndex Reveal(const QString& path);
    bool IsDir(const QModelIndex& index) const;
    bool IsLoaded(const QString& path) const;
    // Reads the folder again, and those of its subfolders that had been read.
    void Reread(const QModelIndex& index);
    // The entry was renamed on disk: its row takes the new name and moves to its sorted place,
    // with what lies below it; reads on the way below it start again under the new path.
    void Renamed(const QModelIndex& index, const QString& name);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Every folder but the top one can be edited in place (renamed).
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The one column's title, in the dialogs' language (the tree hides its header).
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void DirectoryLoaded(const QString& path);

public:
    struct Node; // public for the helpers of the .cpp file only

private:
    struct Listing;
    struct Channel;

    Node* NodeOf(const QModelIndex& index) const;
    QModelIndex IndexOfNode(const Node* node) const;
    Node* FindNode(const QString& path) const;
    Node* FindChild(const Node* node, const QString& name) const;
    QString NodePath(const Node* node) const;
    Node* PutChild(Node* parent, FolderEntry entry);
    void StartRead(Node* node);
    void ApplyListing(const std::shared_ptr<Listing>& listing);
    static void Fill(Listing& listing);
    void Merge(Node* node, Listing& listing);
    void KeepRevealedSinceRead(const Node* node, std::vector<std::unique_ptr<Node>>& wanted) const;
    void RemoveMissing(Node* node, const std::vector<std::unique_ptr<Node>>& wanted);
    void InsertNew(Node* node, std::vector<std::unique_ptr<Node>>& wanted);
    void Renumber(Node* node, size_t from);
    void MoveToSortedRow(Node* node);
    void RestartReads(Node* node);
    static bool Wanted(const FolderEntry& entry, TShellObjectTypes types, bool showZip);
    void Rebuild();

    QString FTopPath;
    std::unique_ptr<Node> FRoot; // invisible; its one child is the top folder
    TShellObjectTypes FTypes = otFolders;
    bool FShowZip = false;
    quint64 FLastRequest = 0;
    NameOrder FOrder;
    QIcon FFolderIcon, FFileIcon;
    std::shared_ptr<Channel> FChannel;
};

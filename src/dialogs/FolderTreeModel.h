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
class TFolderTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit TFolderTreeModel(QObject* parent = nullptr);
    ~TFolderTreeModel() override;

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

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

signals:
    void DirectoryLoaded(const QString& path);

public:
    struct TNode; // public for the helpers of the .cpp file only

private:
    struct TListing;
    struct TChannel;

    TNode* NodeOf(const QModelIndex& index) const;
    QModelIndex IndexOfNode(const TNode* node) const;
    TNode* FindNode(const QString& path) const;
    TNode* FindChild(const TNode* node, const QString& name) const;
    QString NodePath(const TNode* node) const;
    TNode* PutChild(TNode* parent, TFolderEntry entry);
    void StartRead(TNode* node);
    void ApplyListing(const std::shared_ptr<TListing>& listing);
    static void Fill(TListing& listing);
    void Merge(TNode* node, TListing& listing);
    void RemoveMissing(TNode* node, const std::vector<std::unique_ptr<TNode>>& wanted);
    void InsertNew(TNode* node, std::vector<std::unique_ptr<TNode>>& wanted);
    void Renumber(TNode* node, size_t from);
    static bool Wanted(const TFolderEntry& entry, TShellObjectTypes types, bool showZip);
    void Rebuild();

    QString FTopPath;
    std::unique_ptr<TNode> FRoot; // invisible; its one child is the top folder
    TShellObjectTypes FTypes = otFolders;
    bool FShowZip = false;
    quint64 FLastRequest = 0;
    TNameOrder FOrder;
    QIcon FFolderIcon, FFileIcon;
    std::shared_ptr<TChannel> FChannel;
};

#pragma once

#include <QAbstractFileIconProvider>
#include <QFileSystemModel>
#include <QHash>
#include <QIcon>
#include <QPersistentModelIndex>
#include <QSet>
#include <QSortFilterProxyModel>
#include <unordered_map>

#include "dialogs/NameOrder.h"

// Kinds of objects a shell view lists.
enum TShellObjectType { otFolders = 1, otNonFolders = 2, otHidden = 4, otHiddenSystem = 8 };
using TShellObjectTypes = unsigned;

// Gives the model neither pictures nor type names while it reads a folder: finding them for every
// entry up front (for files by reading their contents) stalls the window on large folders. The
// model looks them up for the rows a view actually shows.
class TDeferredIconProvider : public QAbstractFileIconProvider {
public:
    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;
};

// A file-system model for the folder views: every entry, not watched (the views re-read on
// demand), names editable, column titles in the dialogs' language. The model keeps its rows as
// they were read; the views sort in their proxies. Not used by the program, whose tree and file
// list read on a worker (FolderTreeModel, FolderFileModel); kept as part of the views' interface.
class TShellFolderModel : public QFileSystemModel {
    Q_OBJECT
public:
    explicit TShellFolderModel(QObject* parent = nullptr);
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The picture (column 0) and the type name (column 2) are looked up when first asked for; an
    // entry without a size of its own (a dangling link) shows none.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QString TypeName(const QModelIndex& index) const;
    static bool IsDanglingLink(const QFileInfo& info);
    QIcon Picture(const QModelIndex& index) const;
    // Does nothing: the model's own sort re-sorts every folder read so far whenever one folder
    // gains entries, which stalls the window on large folders.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    TDeferredIconProvider FDeferred;
    QAbstractFileIconProvider FIcons;
    QIcon FFolderPicture; // where the theme has no picture for the entry's kind of file
    QIcon FFilePicture;
    mutable QHash<QString, QIcon> FPictures;    // by path
    mutable QHash<QString, QString> FTypeNames; // by path
};

// Picks what one view shows of the model. Hidden entries are the dot-entries; special files
// (sockets, pipes, devices, dangling links) count as hidden system entries. With a top set, the
// top's parent shows the top alone, so a view rooted at that parent shows the top as its only node.
class TShellFilterProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit TShellFilterProxy(QObject* parent = nullptr);

    void SetObjectTypes(TShellObjectTypes types);
    // Not called by the program; kept as part of the folder filter's interface.
    TShellObjectTypes ObjectTypes() const { return FTypes; }
    void SetShowZip(bool show);
    // Not called by the program; kept as part of the folder filter's interface.
    bool ShowZip() const { return FShowZip; }
    void SetTop(const QModelIndex& sourceTop);
    // Keeps the folders on the way to path visible whatever the filter says.
    void SetForcedPath(const QString& path);
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    void SetSortable(bool sortable) { FSortable = sortable; }
    void setSourceModel(QAbstractItemModel* model) override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    QFileSystemModel* Files() const;
    QString TypeName(const QModelIndex& index) const;
    bool IsForced(const QString& path) const;
    bool MayBeForced(const QString& name) const;
    // What an entry's name sorts by. Kept by the model's entry, as asking the model for names and
    // comparing them through the collator are dear when a large folder is sorted.
    struct TSortName {
        QCollatorSortKey key;
        QString name;
    };
    const TSortName& SortName(const QModelIndex& index) const;
    bool NameLess(const QModelIndex& left, const QModelIndex& right) const;
    // An entry's memory may be reused once rows go, so the names go with them.
    void ForgetSortNames() { FSortNames.clear(); }

    TShellObjectTypes FTypes = otFolders;
    bool FShowZip = false;
    bool FHasTop = false;
    bool FSortable = false;
    QPersistentModelIndex FTop;
    QPersistentModelIndex FTopParent;
    QString FForcedPath;
    QSet<QString> FForcedNames; // the names along FForcedPath
    NameOrder FOrder;
    mutable std::unordered_map<const void*, TSortName> FSortNames; // by the entry behind an index
    QList<QMetaObject::Connection> FSourceConnections;
};

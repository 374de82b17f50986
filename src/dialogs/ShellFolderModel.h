#pragma once

#include <QCollator>
#include <QFileSystemModel>
#include <QPersistentModelIndex>
#include <QSortFilterProxyModel>

// Kinds of objects a shell view lists.
enum TShellObjectType { otFolders = 1, otNonFolders = 2, otHidden = 4, otHiddenSystem = 8 };
using TShellObjectTypes = unsigned;

// The file-system model behind the folder tree and the file list: every entry, not watched (the
// views re-read on demand), names editable, column titles in the dialogs' language. The model
// keeps its rows as they were read; the views sort in their proxies.
class TShellFolderModel : public QFileSystemModel {
    Q_OBJECT
public:
    explicit TShellFolderModel(QObject* parent = nullptr);
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Does nothing: the model's own sort re-sorts every folder read so far whenever one folder
    // gains entries, which stalls the window on large folders.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
};

// Picks what one view shows of the model. Hidden entries are the dot-entries; special files
// (sockets, pipes, devices, dangling links) count as hidden system entries. With a top set, the
// top's parent shows the top alone, so a view rooted at that parent shows the top as its only node.
class TShellFilterProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit TShellFilterProxy(QObject* parent = nullptr);

    void SetObjectTypes(TShellObjectTypes types);
    TShellObjectTypes ObjectTypes() const { return FTypes; }
    void SetShowZip(bool show);
    bool ShowZip() const { return FShowZip; }
    void SetTop(const QModelIndex& sourceTop);
    // Keeps the folders on the way to path visible whatever the filter says.
    void SetForcedPath(const QString& path);
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    void SetSortable(bool sortable) { FSortable = sortable; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    QFileSystemModel* Files() const;
    bool IsForced(const QString& path) const;

    TShellObjectTypes FTypes = otFolders;
    bool FShowZip = false;
    bool FHasTop = false;
    bool FSortable = false;
    QPersistentModelIndex FTop;
    QPersistentModelIndex FTopParent;
    QString FForcedPath;
    QCollator FCollator;
};

#pragma once

#include <QString>
#include <QTimer>
#include <QTreeView>

#include "dialogs/FolderTreeModel.h"

class TShellListView;

// The folder tree of the directory dialog: one root (a named root or a folder path) shown as its
// top node, folders below it read on demand (on a worker thread) and never watched, an optional
// file list that follows the selected folder. Selecting a folder never waits for a read.
class TShellTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit TShellTreeView(QWidget* parent = nullptr);

    // A root equal to the current one (without regard to case) changes nothing.
    void SetRoot(const QString& root);
    QString Root() const { return FRoot; }
    QString TopPath() const { return FTopPath; }

    // The selected folder's path; empty when nothing is selected.
    QString Path() const;
    // Selects the folder, expanding its parents and scrolling it into view. Raises ZandrelError
    // when the path is no folder below the top node.
    void SetPath(const QString& path);
    // As SetPath, but a folder that cannot be selected leaves the selection as it was: false then.
    bool TrySetPath(const QString& path);

    QModelIndex Selected() const;
    QModelIndex ParentNode(const QModelIndex& node) const; // invalid for the top node
    int Depth(const QModelIndex& node) const;              // the top node has depth 0
    void ClearSelection();
    void ScrollSelectedIntoView();
    void ExpandSelected();
    // Reads the selected folder and what lies below it again; the rows that are still there stay,
    // and so does the view.
    void Refresh();

    // The folder was renamed on disk: the node takes the new name and keeps its selection, and the
    // change of path is reported like a change of the selected folder.
    void Renamed(const QModelIndex& node, const QString& name);

    bool SelectedIsFileSystem() const;
    bool SelectedIsLink() const;
    QString SelectedParentPath() const;

    void SetObjectTypes(TShellObjectTypes types);
    // Not called by the program; kept as part of the folder tree's interface.
    TShellObjectTypes ObjectTypes() const { return FTypes; }
    void SetShowZip(bool show);
    // Not called by the program; kept as part of the folder tree's interface.
    bool ShowZip() const { return FShowZip; }

    void SetListView(TShellListView* list); // nullptr detaches
    // Not called by the program; kept as part of the folder tree's interface.
    TShellListView* ListView() const { return FList; }
    // The folders are read from the first use on (navigation, waiting, showing); until then there
    // is no model.
    FolderTreeModel* FolderModel() const { return FModel; }
    void EnsureModel();

    // Waits until the folder's entries have been read, at most timeoutMs, without handling user
    // input meanwhile. True when they have been read. The program itself never waits.
    bool WaitForDirectory(const QString& path, int timeoutMs);
    // Not called by the program; kept as part of the folder tree's interface.
    bool IsDirectoryLoaded(const QString& path) const;

signals:
    void Change();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ApplyRoot();
    void ApplyRootToModel();
    void DirectoryLoaded(const QString& path);
    void SelectionChanged();
    void UpdateList();

    FolderTreeModel* FModel = nullptr;
    TShellListView* FList = nullptr;
    QString FRoot;
    QString FTopPath;
    TShellObjectTypes FTypes = otFolders;
    bool FShowZip = false;
    QString FLastSelected; // the folder the last Change reported
    // Rows arrive and get sorted after a folder was selected; until the user scrolls, the view
    // follows the selected folder.
    bool FScrollPending = false;
    QTimer FScrollTimer;
    void ScrollSoon();
};

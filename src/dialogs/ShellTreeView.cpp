/*
 * Shows the folders below one top node and keeps an optional file list on the selected folder.
 * EnsureModel makes the model on first use; until then the root, object types and zip setting are
 * only kept in fields, which it then hands over. Changes of selection run through
 * SelectionChanged, which updates the list and emits Change if the path differs from the one last
 * reported. FScrollPending and a short timer keep the selected folder in view while rows still
 * arrive, until the user takes over with mouse, wheel, keyboard or scroll bar.
 */
#include "dialogs/ShellTreeView.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

#include "dialogs/ShellFolders.h"
#include "dialogs/ShellListView.h"
#include "i18n/Translation.h"
#include "util/Errors.h"
#include "util/StringUtils.h"
#include "util/WinShell.h"

namespace {

QString CleanAbsolute(const QString& path) {
    // A relative path is taken from the current directory, and "C:/a/../b" becomes "C:/b".
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

TShellTreeView::TShellTreeView(QWidget* parent) : QTreeView(parent) {
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setRootIsDecorated(false);
    setIndentation(19);
    setAnimated(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The scroll bar emits actionTriggered for the user's actions, not when scrollTo sets its
    // value, so the view's own scrolling does not end the following.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { FScrollPending = false; });
    // ScrollSoon restarts the timer, so a burst of arriving rows leads to one scroll, 30 ms after
    // the last of them.
    FScrollTimer.setSingleShot(true);
    FScrollTimer.setInterval(30);
    connect(&FScrollTimer, &QTimer::timeout, this, [this] {
        if (FScrollPending && Selected().isValid())
            scrollTo(Selected());
    });
    FRoot = RootMyComputer;
    // There is no model yet, so this only works out FTopPath.
    ApplyRoot();
}

// Reading the file system (a thread, the root's entries) is left until the tree is first used:
// the dialog is made at start-up and may never be opened.
void TShellTreeView::EnsureModel() {
    if (FModel)
        return;
    FModel = new FolderTreeModel(this);
    FModel->SetObjectTypes(FTypes);
    FModel->SetShowZip(FShowZip);
    setModel(FModel);
    // The selection model comes with setModel, so it can be connected only now. Both signals are
    // needed, as the current row and the selection can change separately; SelectionChanged drops
    // the second report of the same path.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &TShellTreeView::SelectionChanged);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &TShellTreeView::SelectionChanged);
    connect(FModel, &FolderTreeModel::DirectoryLoaded, this, &TShellTreeView::DirectoryLoaded);
    connect(FModel, &QAbstractItemModel::rowsInserted, this, &TShellTreeView::ScrollSoon);
    ApplyRootToModel();
}

void TShellTreeView::ApplyRoot() {
    FTopPath = RootFolderPath(FRoot, SpecialFolderPath(CSIDL_PERSONAL));
    if (FModel)
        ApplyRootToModel();
}

void TShellTreeView::ApplyRootToModel() {
    FModel->SetTopPath(FTopPath);
    expand(FModel->TopIndex());
}

void TShellTreeView::SetRoot(const QString& root) {
    if (IsSameRoot(root, FRoot))
        return;
    FRoot = root;
    ClearSelection();
    ApplyRoot();
    // FTopPath changes only in ApplyRoot, so clearing the selection has at most shown the old top
    // folder in the list. The new one is shown here.
    UpdateList();
}

QString TShellTreeView::Path() const {
    const QModelIndex node = Selected();
    return node.isValid() && FModel ? FModel->FilePath(node) : QString();
}

void TShellTreeView::SetPath(const QString& path) {
    EnsureModel();
    const QModelIndex node = path.isEmpty() ? QModelIndex() : FModel->Reveal(CleanAbsolute(path));
    // An empty path ends here too, before any node is expanded or selected.
    if (!node.isValid())
        throw ZandrelError(MessageLines({TranslateIn(DialogsDomain, QStringLiteral("Folder not found:")), path}));
    QModelIndexList parents;
    // Walking up meets the nearest parent first; prepending turns the order round, so for top/a/b
    // the tree opens top before a.
    for (QModelIndex parent = node.parent(); parent.isValid(); parent = parent.parent())
        parents.prepend(parent);
    for (const QModelIndex& parent : parents)
        expand(parent);
    setCurrentIndex(node);
    ScrollSelectedIntoView();
}

bool TShellTreeView::TrySetPath(const QString& path) {
    try {
        SetPath(path);
        return true;
    } catch (const ZandrelError&) {
        return false;
    }
}

QModelIndex TShellTreeView::Selected() const {
    if (!FModel)
        return QModelIndex();
    const QModelIndex node = currentIndex();
    // The current row counts only while it is also selected.
    return node.isValid() && selectionModel()->isSelected(node) ? node : QModelIndex();
}

QModelIndex TShellTreeView::ParentNode(const QModelIndex& node) const {
    const QModelIndex parent = node.parent();
    return parent == rootIndex() ? QModelIndex() : parent;
}

int TShellTreeView::Depth(const QModelIndex& node) const {
    int depth = 0;
    // For top/a/b the walk from b passes a and top and then gets an invalid index, which gives
    // depth 2.
    for (QModelIndex parent = ParentNode(node); parent.isValid(); parent = ParentNode(parent))
        ++depth;
    return depth;
}

void TShellTreeView::ClearSelection() {
    // Without a model the view has no selection model. Clearing also drops the current row and
    // emits the signals that lead to SelectionChanged.
    if (selectionModel())
        selectionModel()->clear();
}

void TShellTreeView::ScrollSelectedIntoView() {
    const QModelIndex node = Selected();
    if (!node.isValid())
        return;
    // Scrolls at once for the rows already there; the pending flag repeats it when later rows have
    // moved the folder.
    scrollTo(node);
    FScrollPending = true;
    ScrollSoon();
}

void TShellTreeView::ExpandSelected() {
    const QModelIndex node = Selected();
    if (node.isValid())
        expand(node);
}

void TShellTreeView::Refresh() {
    // A model made just now holds nothing old that would have to be read again.
    if (!FModel) {
        EnsureModel();
        return;
    }
    FModel->Reread(Selected());
    if (FList)
        FList->Reread();
}

void TShellTreeView::Renamed(const QModelIndex& node, const QString& name) {
    // An invalid index has no model, so it is turned away here together with indexes of other
    // models.
    if (!FModel || node.model() != FModel)
        return;
    FModel->Renamed(node, name);
    ScrollSelectedIntoView();
    // A new name does not move the selection, so no selection signal can be relied on. The call
    // compares paths, and so also reports a selected folder whose parent was renamed.
    SelectionChanged();
}

bool TShellTreeView::SelectedIsFileSystem() const {
    const QModelIndex node = Selected();
    return node.isValid() && FModel->IsDir(node);
}

bool TShellTreeView::SelectedIsLink() const {
    const QString path = Path();
    return !path.isEmpty() && IsFolderLink(path);
}

QString TShellTreeView::SelectedParentPath() const {
    const QModelIndex node = Selected();
    return node.isValid() ? FModel->FilePath(node.parent()) : QString();
}

void TShellTreeView::SetObjectTypes(TShellObjectTypes types) {
    FTypes = types;
    // The field is set in any case, for a model made later. An existing model is given its top
    // node anew only when the value really changes.
    if (FModel && types != FModel->ObjectTypes()) {
        FModel->SetObjectTypes(types);
        ApplyRootToModel();
    }
}

void TShellTreeView::SetShowZip(bool show) {
    FShowZip = show;
    if (FModel && show != FModel->ShowZip()) {
        FModel->SetShowZip(show);
        ApplyRootToModel();
    }
}

void TShellTreeView::SetListView(TShellListView* list) {
    // A list that is let go is emptied; setting the same list again only refreshes it.
    if (FList && FList != list)
        FList->ShowFolder(QString());
    FList = list;
    UpdateList();
}

void TShellTreeView::UpdateList() {
    // With nothing selected the list shows the top folder.
    if (FList)
        FList->ShowFolder(Selected().isValid() ? Path() : FTopPath);
}

bool TShellTreeView::IsDirectoryLoaded(const QString& path) const {
    return FModel && FModel->IsLoaded(CleanAbsolute(path));
}

bool TShellTreeView::WaitForDirectory(const QString& path, int timeoutMs) {
    EnsureModel();
    const QString clean = CleanAbsolute(path);
    const QModelIndex node = FModel->Reveal(clean);
    if (!node.isValid())
        return false;
    if (FModel->IsLoaded(clean))
        return true;
    FModel->fetchMore(node);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Other folders may finish first, so the loop ends only when this one is loaded. With the loop
    // as context, the connection goes when the loop does, and with it the references to local
    // variables.
    connect(FModel, &FolderTreeModel::DirectoryLoaded, &loop, [&] {
        if (FModel->IsLoaded(clean))
            loop.quit();
    });
    timer.start(timeoutMs);
    // A quit before exec has no effect, so the state is checked once more; otherwise a folder
    // already read would wait out the whole timeout.
    if (!FModel->IsLoaded(clean))
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return FModel->IsLoaded(clean);
}

void TShellTreeView::DirectoryLoaded(const QString&) {
    ScrollSoon();
}

void TShellTreeView::ScrollSoon() {
    if (FScrollPending)
        FScrollTimer.start();
}

void TShellTreeView::showEvent(QShowEvent* event) {
    EnsureModel();
    QTreeView::showEvent(event);
    ScrollSoon();
}

void TShellTreeView::resizeEvent(QResizeEvent* event) {
    QTreeView::resizeEvent(event);
    ScrollSoon();
}

// Reports changes of the selected folder only; a current row without selection (as focusing
// the tree gives) is none.
void TShellTreeView::SelectionChanged() {
    const QString selected = Selected().isValid() ? Path() : QString();
    if (selected == FLastSelected)
        return;
    // Stored before the report, so that a slot of Change that leads back here with the same path
    // returns at once.
    FLastSelected = selected;
    UpdateList();
    emit Change();
}

void TShellTreeView::mousePressEvent(QMouseEvent* event) {
    FScrollPending = false;
    // The row under the pointer becomes current before the base class handles the press, so that a
    // context menu applies to that folder.
    if (event->button() == Qt::RightButton) {
        const QModelIndex node = indexAt(event->position().toPoint());
        if (node.isValid())
            setCurrentIndex(node);
    }
    QTreeView::mousePressEvent(event);
}

void TShellTreeView::wheelEvent(QWheelEvent* event) {
    FScrollPending = false;
    QTreeView::wheelEvent(event);
}

void TShellTreeView::keyPressEvent(QKeyEvent* event) {
    FScrollPending = false;
    QTreeView::keyPressEvent(event);
}

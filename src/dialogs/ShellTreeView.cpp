#include "dialogs/ShellTreeView.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QHeaderView>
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
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool IsBelowOrSame(const QString& path, const QString& top) {
    if (top == QDir::rootPath())
        return path.startsWith(top);
    return path == top || path.startsWith(top + QLatin1Char('/'));
}

} // namespace

TShellTreeView::TShellTreeView(QWidget* parent) : QTreeView(parent) {
    FProxy = new TShellFilterProxy(this);
    FProxy->SetObjectTypes(otFolders);
    FProxy->SetSortable(true);
    FProxy->sort(0, Qt::AscendingOrder);
    setModel(FProxy);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setRootIsDecorated(false);
    setIndentation(19);
    setAnimated(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &TShellTreeView::SelectionChanged);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &TShellTreeView::SelectionChanged);
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { FScrollPending = false; });
    FScrollTimer.setSingleShot(true);
    FScrollTimer.setInterval(30);
    connect(&FScrollTimer, &QTimer::timeout, this, [this] {
        if (FScrollPending && Selected().isValid())
            scrollTo(Selected());
    });
    connect(FProxy, &QAbstractItemModel::layoutChanged, this, &TShellTreeView::ScrollSoon);
    connect(FProxy, &QAbstractItemModel::rowsInserted, this, &TShellTreeView::ScrollSoon);
    FRoot = RootMyComputer;
    ApplyRoot();
}

// Reading the file system (a thread, the root's entries) is left until the tree is first used:
// the dialog is made at start-up and may never be opened.
void TShellTreeView::EnsureModel() {
    if (FModel)
        return;
    CreateModel();
    ApplyRootToModel();
    emit ModelReplaced(FModel);
}

void TShellTreeView::CreateModel() {
    FModel = new TShellFolderModel(this);
    FLoaded.clear();
    connect(FModel, &QFileSystemModel::directoryLoaded, this, &TShellTreeView::DirectoryLoaded);
    FProxy->setSourceModel(FModel);
    for (int column = 1; column < 4; ++column)
        hideColumn(column);
}

void TShellTreeView::ApplyRoot() {
    FTopPath = RootFolderPath(FRoot, SpecialFolderPath(CSIDL_PERSONAL));
    if (FModel)
        ApplyRootToModel();
}

void TShellTreeView::ApplyRootToModel() {
    FModel->setRootPath(FTopPath);
    const QModelIndex top = FModel->index(FTopPath);
    FProxy->SetTop(top);
    setRootIndex(FProxy->mapFromSource(top.parent()));
    expand(FProxy->mapFromSource(top));
}

void TShellTreeView::SetRoot(const QString& root) {
    if (IsSameRoot(root, FRoot))
        return;
    FRoot = root;
    ClearSelection();
    ApplyRoot();
    UpdateList();
}

QModelIndex TShellTreeView::SourceIndex(const QModelIndex& node) const {
    return FProxy->mapToSource(node);
}

QString TShellTreeView::Path() const {
    const QModelIndex node = Selected();
    return node.isValid() && FModel ? FModel->filePath(SourceIndex(node)) : QString();
}

void TShellTreeView::SetPath(const QString& path) {
    EnsureModel();
    const QString clean = path.isEmpty() ? QString() : CleanAbsolute(path);
    QModelIndex source;
    if (!clean.isEmpty() && QFileInfo::exists(clean) && IsBelowOrSame(clean, FTopPath))
        source = FModel->index(clean);
    QModelIndex node = source.isValid() ? FProxy->mapFromSource(source) : QModelIndex();
    if (source.isValid() && !node.isValid()) {
        FProxy->SetForcedPath(clean);
        node = FProxy->mapFromSource(source);
    }
    if (!node.isValid())
        throw ZandrelError(MessageLines({TranslateIn(DialogsDomain, QStringLiteral("Folder not found:")), path}));
    QModelIndexList parents;
    for (QModelIndex parent = node.parent(); parent.isValid() && parent != rootIndex(); parent = parent.parent())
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
    const QModelIndex node = currentIndex();
    return node.isValid() && selectionModel()->isSelected(node) ? node : QModelIndex();
}

QModelIndex TShellTreeView::ParentNode(const QModelIndex& node) const {
    const QModelIndex parent = node.parent();
    return parent == rootIndex() ? QModelIndex() : parent;
}

int TShellTreeView::Depth(const QModelIndex& node) const {
    int depth = 0;
    for (QModelIndex parent = ParentNode(node); parent.isValid(); parent = ParentNode(parent))
        ++depth;
    return depth;
}

void TShellTreeView::ClearSelection() {
    selectionModel()->clear();
}

void TShellTreeView::ScrollSelectedIntoView() {
    const QModelIndex node = Selected();
    if (!node.isValid())
        return;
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
    if (!FModel) {
        EnsureModel();
        return;
    }
    const QString selected = Path();
    const QStringList expanded = ExpandedPaths();
    TShellFolderModel* old = FModel;
    CreateModel();
    emit ModelReplaced(FModel);
    old->deleteLater();
    ApplyRoot();
    for (const QString& path : expanded) {
        const QModelIndex node = FProxy->mapFromSource(FModel->index(path));
        if (node.isValid())
            expand(node);
    }
    // A folder that went away or out of view since it was read leaves the tree without a selection.
    if (!selected.isEmpty())
        TrySetPath(selected);
    UpdateList();
}

QStringList TShellTreeView::ExpandedPaths() const {
    QStringList paths;
    CollectExpanded(rootIndex(), paths);
    return paths;
}

void TShellTreeView::CollectExpanded(const QModelIndex& parent, QStringList& paths) const {
    for (int row = 0; row < FProxy->rowCount(parent); ++row) {
        const QModelIndex node = FProxy->index(row, 0, parent);
        if (!isExpanded(node))
            continue;
        paths.append(FModel->filePath(SourceIndex(node)));
        CollectExpanded(node, paths);
    }
}

bool TShellTreeView::SelectedIsFileSystem() const {
    const QModelIndex node = Selected();
    return node.isValid() && FModel && FModel->isDir(SourceIndex(node));
}

bool TShellTreeView::SelectedIsLink() const {
    const QString path = Path();
    return !path.isEmpty() && IsFolderLink(path);
}

QString TShellTreeView::SelectedParentPath() const {
    const QModelIndex node = Selected();
    return node.isValid() && FModel ? FModel->filePath(SourceIndex(node).parent()) : QString();
}

void TShellTreeView::SetObjectTypes(TShellObjectTypes types) {
    FProxy->SetObjectTypes(types);
}

void TShellTreeView::SetShowZip(bool show) {
    FProxy->SetShowZip(show);
}

void TShellTreeView::SetListView(TShellListView* list) {
    if (FList && FList != list)
        FList->ShowFolder(QString());
    FList = list;
    UpdateList();
}

void TShellTreeView::UpdateList() {
    if (FList)
        FList->ShowFolder(Selected().isValid() ? Path() : FTopPath);
}

bool TShellTreeView::IsDirectoryLoaded(const QString& path) const {
    return FLoaded.contains(path);
}

bool TShellTreeView::WaitForDirectory(const QString& path, int timeoutMs) {
    EnsureModel();
    const QModelIndex source = FModel->index(CleanAbsolute(path));
    if (!source.isValid())
        return false;
    const QString loadedPath = FModel->filePath(source);
    if (FLoaded.contains(loadedPath))
        return true;
    if (FModel->canFetchMore(source))
        FModel->fetchMore(source);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(FModel, &QFileSystemModel::directoryLoaded, &loop, [&](const QString& loaded) {
        if (loaded == loadedPath)
            loop.quit();
    });
    timer.start(timeoutMs);
    if (!FLoaded.contains(loadedPath))
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return FLoaded.contains(loadedPath);
}

void TShellTreeView::DirectoryLoaded(const QString& path) {
    if (sender() != FModel)
        return;
    FLoaded.insert(path);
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
    FLastSelected = selected;
    UpdateList();
    emit Change();
}

void TShellTreeView::mousePressEvent(QMouseEvent* event) {
    FScrollPending = false;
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

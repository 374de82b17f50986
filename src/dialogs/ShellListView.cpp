#include "dialogs/ShellListView.h"

#include <QDir>
#include <QFontMetrics>
#include <QHeaderView>

TShellListView::TShellListView(QWidget* parent) : QTreeView(parent) {
    FProxy = new TShellFilterProxy(this);
    FProxy->SetObjectTypes(otNonFolders);
    FProxy->SetSortable(true);
    setModel(FProxy);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setSortingEnabled(true);
    sortByColumn(0, Qt::AscendingOrder);
    header()->setStretchLastSection(false);
}

void TShellListView::SetFolderModel(TShellFolderModel* model) {
    FProxy->setSourceModel(nullptr);
    if (FOwnModel)
        delete FModel;
    FModel = model;
    FOwnModel = false;
    ShowFolder(FFolder);
}

void TShellListView::Reread() {
    if (!FOwnModel || FFolder.isEmpty())
        return;
    FProxy->setSourceModel(nullptr);
    delete FModel;
    FModel = new TShellFolderModel(this);
    ShowFolder(FFolder);
}

void TShellListView::Renamed(const QString& name) {
    Reread();
    if (!FModel)
        return;
    const QString path = QDir(FFolder).filePath(name);
    disconnect(FSelectWhenRead);
    FSelectWhenRead = connect(FModel, &QFileSystemModel::directoryLoaded, this, [this, path] {
        const QModelIndex entry = FProxy->mapFromSource(FModel->index(path));
        if (!entry.isValid())
            return;
        disconnect(FSelectWhenRead);
        setCurrentIndex(entry);
        scrollTo(entry);
    });
}

// While the list shows no folder its proxy is detached, so that it does no work for the rows
// the tree reads meanwhile.
void TShellListView::ShowFolder(const QString& path) {
    FFolder = path;
    if (!FModel && !path.isEmpty()) {
        FModel = new TShellFolderModel(this);
        FOwnModel = true;
    }
    if (!FModel || path.isEmpty()) {
        setRootIndex(QModelIndex());
        FProxy->setSourceModel(nullptr);
        return;
    }
    if (FProxy->sourceModel() != FModel)
        FProxy->setSourceModel(FModel);
    // The proxy lists no folders, except those on the way to the one shown.
    FProxy->SetForcedPath(QDir::cleanPath(path));
    if (FOwnModel && FModel->rootPath() != path)
        FModel->setRootPath(path); // the model reads only from a root on
    const QModelIndex source = FModel->index(path);
    if (FModel->canFetchMore(source))
        FModel->fetchMore(source);
    setRootIndex(FProxy->mapFromSource(source));
}

void TShellListView::SetObjectTypes(TShellObjectTypes types) {
    FProxy->SetObjectTypes(types);
}

void TShellListView::SetShowZip(bool show) {
    FProxy->SetShowZip(show);
}

int TShellListView::CharWidth() const {
    return qMax(1, fontMetrics().horizontalAdvance(QLatin1Char('X')));
}

int TShellListView::GetWidth() const {
    return width() / CharWidth();
}

void TShellListView::SetColWidths(const QList<int>& chars) {
    for (int column = 0; column < chars.size() && column < header()->count(); ++column)
        header()->resizeSection(column, chars[column] * CharWidth());
}

QStringList TShellListView::FileNames() const {
    QStringList names;
    for (int row = 0; row < FProxy->rowCount(rootIndex()); ++row)
        names.append(FProxy->index(row, 0, rootIndex()).data().toString());
    return names;
}

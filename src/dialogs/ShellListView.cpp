/*
 * Hands a folder's path to the model and, after a rename, selects the entry once the model has
 * read the folder again. FSelectWhenRead carries the name from Renamed to the FolderRead handler,
 * which uses it for one read and empties it. Widths are counted in characters of the view's font.
 */
#include "dialogs/ShellListView.h"

#include <QFontMetrics>
#include <QHeaderView>

TShellListView::TShellListView(QWidget* parent) : QTreeView(parent) {
    FModel = new FolderFileModel(this);
    setModel(FModel);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setSortingEnabled(true);
    sortByColumn(0, Qt::AscendingOrder);
    header()->setStretchLastSection(false);
    connect(FModel, &FolderFileModel::FolderRead, this, [this] {
        const int row = FSelectWhenRead.isEmpty() ? -1 : FModel->RowOf(FSelectWhenRead);
        // Emptied before the row is checked: a name this read did not bring must not be selected
        // by a later one.
        FSelectWhenRead.clear();
        if (row < 0)
            return;
        setCurrentIndex(FModel->index(row, 0));
        scrollTo(currentIndex());
    });
}

void TShellListView::ShowFolder(const QString& path) {
    // A name awaited in the old folder must not select its namesake in the new one.
    FSelectWhenRead.clear();
    FModel->SetFolder(path);
}

void TShellListView::Reread() {
    FModel->Reread();
}

void TShellListView::Renamed(const QString& name) {
    // Set before the read is asked for, so that the handler finds it.
    FSelectWhenRead = name;
    FModel->Reread();
}

void TShellListView::SetObjectTypes(TShellObjectTypes types) {
    FModel->SetObjectTypes(types);
}

void TShellListView::SetShowZip(bool show) {
    FModel->SetShowZip(show);
}

int TShellListView::CharWidth() const {
    // At least 1, because GetWidth divides by it.
    return qMax(1, fontMetrics().horizontalAdvance(QLatin1Char('X')));
}

int TShellListView::GetWidth() const {
    return width() / CharWidth();
}

void TShellListView::SetColWidths(const QList<int>& chars) {
    // Surplus widths are ignored, and columns without one keep theirs.
    for (int column = 0; column < chars.size() && column < header()->count(); ++column)
        header()->resizeSection(column, chars[column] * CharWidth());
}

QStringList TShellListView::FileNames() const {
    QStringList names;
    for (int row = 0; row < FModel->rowCount(); ++row)
        names.append(FModel->index(row, 0).data().toString());
    return names;
}

#pragma once

#include <QList>
#include <QString>
#include <QTreeView>

#include "dialogs/FolderFileModel.h"

// The file list of the directory dialog: the files of one folder in a report view with the
// columns name, size, type and date modified, sorted, names editable in place. The files are read
// on a worker thread (FolderFileModel), so that a large folder never stalls the window.
class TShellListView : public QTreeView {
    Q_OBJECT
public:
    explicit TShellListView(QWidget* parent = nullptr);

    void ShowFolder(const QString& path); // empty shows nothing
    // Reads the folder shown again.
    void Reread();
    // An entry of the folder shown was renamed on disk: the folder is read again, and the entry
    // is selected under its new name once it is there.
    void Renamed(const QString& name);
    // Not called by the program; kept as part of the file list's interface.
    QString Folder() const { return FModel->Folder(); }

    void SetObjectTypes(TShellObjectTypes types);
    // Not called by the program; kept as part of the file list's interface.
    TShellObjectTypes ObjectTypes() const { return FModel->ObjectTypes(); }
    void SetShowZip(bool show);
    // Not called by the program; kept as part of the file list's interface.
    bool ShowZip() const { return FModel->ShowZip(); }

    // The list's width in widths of "X" of its font, and column widths in those units.
    int GetWidth() const;
    void SetColWidths(const QList<int>& chars);
    // Not called by the program; kept as part of the file list's interface.
    QStringList FileNames() const;
    FolderFileModel* FileModel() const { return FModel; }

private:
    int CharWidth() const;

    FolderFileModel* FModel = nullptr;
    QString FSelectWhenRead; // the name to select once the next read arrives
};

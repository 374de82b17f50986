#pragma once

#include <QList>
#include <QString>
#include <QTreeView>

#include "dialogs/ShellFolderModel.h"

// The file list of the directory dialog: the files of one folder in a report view with the
// columns name, size, type and date modified, sorted, names editable in place.
class TShellListView : public QTreeView {
    Q_OBJECT
public:
    explicit TShellListView(QWidget* parent = nullptr);

    // The list reads through a model of its own, made when it first shows a folder, unless one
    // is given here.
    void SetFolderModel(TShellFolderModel* model);
    void ShowFolder(const QString& path); // empty shows nothing
    // Reads the folder shown again.
    void Reread();
    // An entry of the folder shown was renamed on disk: the folder is read again, and the entry
    // is selected under its new name once it is there.
    void Renamed(const QString& name);
    // Not called by the program; kept as part of the file list's interface.
    QString Folder() const { return FFolder; }

    void SetObjectTypes(TShellObjectTypes types);
    // Not called by the program; kept as part of the file list's interface.
    TShellObjectTypes ObjectTypes() const { return FProxy->ObjectTypes(); }
    void SetShowZip(bool show);
    // Not called by the program; kept as part of the file list's interface.
    bool ShowZip() const { return FProxy->ShowZip(); }

    // The list's width in widths of "X" of its font, and column widths in those units.
    int GetWidth() const;
    void SetColWidths(const QList<int>& chars);
    // Not called by the program; kept as part of the file list's interface.
    QStringList FileNames() const;

private:
    int CharWidth() const;

    TShellFilterProxy* FProxy = nullptr;
    TShellFolderModel* FModel = nullptr;
    bool FOwnModel = false;
    QString FFolder;
    QMetaObject::Connection FSelectWhenRead;
};

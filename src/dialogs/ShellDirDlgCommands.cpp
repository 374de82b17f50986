// The directory dialog's folder commands: create, delete, re-read.
#include "dialogs/ShellDirDlg.h"

#include <QInputDialog>
#include <QToolButton>

#include "dialogs/DialogsText.h"
#include "dialogs/FolderOps.h"
#include "dialogs/MsgDialogs.h"
#include "dialogs/SelectDlg.h"
#include "dialogs/ShellFolders.h"
#include "dialogs/ShellListView.h"
#include "dialogs/ShellTreeView.h"
#include "util/MountPoints.h"
#include "util/PathUtils.h"
#include "util/StringUtils.h"
#include "util/SystemError.h"
#include "util/WinShell.h"

namespace {

enum { DeleteForGood = 0, DeleteToTrash = 1 };

// Mount points shown in a message; more would push the box off the screen.
constexpr int ShownMountPoints = 10;

// Why a deletion left mounted folders alone: a caption and one line for each.
QString MountPointLines(const QString& caption, const QStringList& mountPoints) {
    QStringList lines{caption};
    lines += mountPoints.mid(0, ShownMountPoints);
    if (mountPoints.size() > ShownMountPoints)
        lines << QStringLiteral("…");
    return lines.join(QStringLiteral("\r\n"));
}

// "%u directories with %u files deleted!": a message takes one number for its form, so each count
// is a text of its own, put into the sentence. The English wording has no singular.
QString DeletedCounts(unsigned dirs, unsigned files) {
    return SafeFormat(Tr("%s with %s deleted!"),
                      {SafeFormat(TrPlural("%u directories", "%u directories", dirs), {dirs}),
                       SafeFormat(TrPlural("%u files", "%u files", files), {files})});
}

// Deletes the folder for good; empty when it went, else why not.
QString DeleteForGoodReason(const QString& path) {
    const QStringList mountPoints = MountPointsBelow(path);
    unsigned dirs = 0, files = 0, failures = 0;
    DeleteDirectoryTree(path, QString(), true, dirs, files, failures);
    if (failures == 0) {
        InfoBox(DeletedCounts(dirs, files));
        return QString();
    }
    if (!mountPoints.isEmpty())
        return MountPointLines(Tr("Mounted folders inside are left as they are:"), mountPoints);
    return SafeFormat(TrPlural("%u entry could not be removed", "%u entries could not be removed", failures),
                      {failures});
}

// Moves the folder into the trash; empty when it went, else why not.
QString DeleteToTrashReason(const QString& path) {
    const QStringList mountPoints = MountPointsBelow(path);
    if (!mountPoints.isEmpty())
        return MountPointLines(Tr("Mounted folders are never moved to the recycle bin:"), mountPoints);
    const int result = FileOperationDelete(DirectoryWithDelimiter(path), true, false);
    if (result != 0)
        return SystemErrorText(result);
    InfoBox(SafeFormat(Tr("%s moved to Recycle Bin!"), {path}));
    return QString();
}

} // namespace

void TShellDirDialog::spbNewClick() {
    const QString current = ShellTreeView->Path();
    if (current.isEmpty()) {
        // Nowhere to make it: a folder is only ever made inside the tree shown.
        ShowInfoBox(DefaultDialogPos, Tr("Create new folder"),
                    Tr("Select the folder in which the new folder is to be made."), dmActiveForm);
        ShellTreeView->setFocus();
        return;
    }
    bool confirmed = false;
    const QString name =
        QInputDialog::getText(this, current, Tr("New subdirectory:"), QLineEdit::Normal, QString(), &confirmed);
    if (confirmed) {
        const TNewFolderResult made = CreateSubfolder(current, name);
        if (made.ok()) {
            SetRoot(RootMyComputer, spbComputer);
            // The folder is made; a tree that cannot select it keeps what it shows.
            ShellTreeView->TrySetPath(made.path);
            ShellTreeView->ScrollSelectedIntoView();
        } else {
            ErrorBox(MessageLines({Tr("Could not create directory:"), made.path + u'!', made.reason}));
        }
    }
    ShellTreeView->setFocus();
}

void TShellDirDialog::itmDeleteClick() {
    const QString path = ShellTreeView->Path();
    const int choice =
        ExecuteSelectDialog(Tr("Delete directory"), SafeFormat(Tr("Delete \"%s\""), {path}), mtConfirmation, fsBold,
                            {Tr("Definitely"), Tr("To recycle bin")}, QString(), 0, -1, QString());
    if (choice < 0)
        return;
    spbUpClick();
    QString reason;
    if ((choice & 0xFF) == DeleteForGood)
        reason = DeleteForGoodReason(path);
    else if ((choice & 0xFF) == DeleteToTrash)
        reason = DeleteToTrashReason(path);
    if (!reason.isEmpty())
        ErrorBox(MessageLines({Tr("Error deleting directory:"), path + u'!', reason}));
    itmUpdateClick();
}

void TShellDirDialog::itmRenameClick() {
    const QModelIndex node = ShellTreeView->Selected();
    if (!node.isValid())
        return;
    const QString path = ShellTreeView->Path();
    QString reason = ShellTreeView->Depth(node) == 0 ? Tr("The top folder of the tree cannot be renamed") : QString();
    if (reason.isEmpty())
        reason = RenameRefusal(path);
    if (!reason.isEmpty()) {
        ErrorBox(MessageLines({Tr("Could not rename:"), path + u'!', reason}));
        ShellTreeView->setFocus();
        return;
    }
    ShellTreeView->setFocus();
    ShellTreeView->edit(node);
}

void TShellDirDialog::RenameFolder(const QPersistentModelIndex& node, const QString& name) {
    if (RenameOnDisk(ShellTreeView->FolderModel()->FilePath(node), name))
        ShellTreeView->Renamed(node, name);
    ShellTreeView->setFocus();
}

void TShellDirDialog::RenameFile(const QPersistentModelIndex& entry, const QString& name) {
    const QString path = DirectoryWithDelimiter(ShellListView->Folder()) + entry.data(Qt::EditRole).toString();
    if (RenameOnDisk(path, name))
        ShellListView->Renamed(name);
    ShellListView->setFocus();
}

// True when it was renamed; else the user is told why not.
bool TShellDirDialog::RenameOnDisk(const QString& path, const QString& name) {
    const QString reason = RenameEntry(path, name);
    if (reason.isEmpty())
        return true;
    ErrorBox(MessageLines({Tr("Could not rename:"), path + u'!', reason}));
    return false;
}

void TShellDirDialog::itmUpdateClick() {
    if (ShellTreeView->Selected().isValid())
        ShellTreeView->Refresh();
}

void TShellDirDialog::PopupMenuPopup() {
    itmUpdateClick();
}

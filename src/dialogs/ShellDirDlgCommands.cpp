// The directory dialog's folder commands: create, delete, re-read.
#include "dialogs/ShellDirDlg.h"

#include <QInputDialog>
#include <QToolButton>

#include "dialogs/DialogsText.h"
#include "dialogs/FolderOps.h"
#include "dialogs/MsgDialogs.h"
#include "dialogs/SelectDlg.h"
#include "dialogs/ShellFolders.h"
#include "dialogs/ShellTreeView.h"
#include "util/PathUtils.h"
#include "util/StringUtils.h"
#include "util/WinShell.h"

namespace {

enum { DeleteForGood = 0, DeleteToTrash = 1 };

} // namespace

void TShellDirDialog::spbNewClick() {
    const QString current = ShellTreeView->Path();
    bool confirmed = false;
    const QString name =
        QInputDialog::getText(this, current, Tr("New subdirectory:"), QLineEdit::Normal, QString(), &confirmed);
    if (confirmed) {
        const QString full = DirectoryWithDelimiter(current) + name;
        if (CreateDirectoryWithParents(full)) {
            SetRoot(RootMyComputer, spbComputer);
            // The folder is made; a tree that cannot select it keeps what it shows.
            ShellTreeView->TrySetPath(full);
            ShellTreeView->ScrollSelectedIntoView();
        } else {
            ErrorBox(MessageLines({Tr("Could not create directory:"), full + u'!'}));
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
    bool failed = false;
    if ((choice & 0xFF) == DeleteForGood) {
        unsigned dirs = 0, files = 0, failures = 0;
        DeleteDirectoryTree(path, QString(), true, dirs, files, failures);
        failed = failures > 0;
        if (!failed)
            InfoBox(SafeFormat(Tr("%u directories with %u files deleted!"), {dirs, files}));
    } else if ((choice & 0xFF) == DeleteToTrash) {
        failed = FileOperationDelete(DirectoryWithDelimiter(path), true, false) != 0;
        if (!failed)
            InfoBox(SafeFormat(Tr("%s moved to Recycle Bin!"), {path}));
    }
    if (failed)
        ErrorBox(MessageLines({Tr("Error deleting directory:"), path + u'!'}));
    itmUpdateClick();
}

void TShellDirDialog::itmUpdateClick() {
    if (ShellTreeView->Selected().isValid())
        ShellTreeView->Refresh();
}

void TShellDirDialog::PopupMenuPopup() {
    itmUpdateClick();
}

/*
 * Checks when the folder tree gets its model: not on construction or when a root is set, but on
 * the first wait for a folder or the first show. Reading goes on in the event loop, so the tests
 * wait for a folder before they look at its rows.
 */
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "dialogs/ShellDirDlg.h"
#include "dialogs/ShellListView.h"
#include "dialogs/ShellTreeView.h"
#include "support/TestEnv.h"
#include "support/WaitFor.h"

namespace {

// The dialog is made at start-up: it reads nothing until it is used, and then the tree and the
// file list share the model made for it.
TEST(ShellTreeViewTest, TheDialogReadsNoFolderUntilItIsUsed) {
    ScopedTestHome home;
    QTemporaryDir dir;
    WriteFileBytes(dir.filePath("index.html"), "x");
    TShellDirDialog dialog;
    TShellTreeView* tree = dialog.ShellTreeView;
    EXPECT_EQ(tree->FolderModel(), nullptr);
    EXPECT_EQ(tree->TopPath(), QDir::rootPath());
    EXPECT_TRUE(tree->Path().isEmpty());
    EXPECT_FALSE(tree->IsDirectoryLoaded(QDir::rootPath()));

    // This wait is the first use, so the model exists afterwards and SetPath finds the folder
    // already read.
    EXPECT_TRUE(tree->WaitForDirectory(dir.path(), 5000));
    ASSERT_NE(tree->FolderModel(), nullptr);
    tree->SetPath(dir.path());
    EXPECT_EQ(tree->Path(), dir.path());
    dialog.ShellListView->ShowFolder(dir.path());
    EXPECT_TRUE(WaitFor([&] { return dialog.ShellListView->FileNames() == QStringList{"index.html"}; }));
}

TEST(ShellTreeViewTest, ATreeShownWithoutNavigationReadsItsRoot) {
    ScopedTestHome home;
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("sub");
    TShellTreeView tree;
    tree.SetRoot(dir.path());
    EXPECT_EQ(tree.FolderModel(), nullptr);
    tree.show();
    ASSERT_NE(tree.FolderModel(), nullptr);
    EXPECT_TRUE(WaitFor([&] { return tree.IsDirectoryLoaded(dir.path()); }, 5000));
    // The root folder is itself a row, the first one below the view's root index; "sub" is its
    // only child.
    const QModelIndex top = tree.model()->index(0, 0, tree.rootIndex());
    EXPECT_EQ(top.data().toString(), QFileInfo(dir.path()).fileName());
    tree.expand(top);
    EXPECT_TRUE(WaitFor([&] { return tree.model()->rowCount(top) == 1; }));
}

} // namespace

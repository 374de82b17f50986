#include <QDir>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <gtest/gtest.h>

#include "dialogs/FolderTreeModel.h"
#include "support/TestEnv.h"
#include "support/WaitFor.h"

namespace {

class FolderTreeModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        FModel.SetObjectTypes(otFolders | otHidden);
        FModel.SetTopPath(FDir.path());
    }

    QString Make(const QString& relative) {
        const QString path = FDir.filePath(relative);
        QDir().mkpath(path);
        return path;
    }

    // Reads the folder (again, with reread) and waits for its rows.
    void Read(const QString& path, bool reread = false) {
        const QModelIndex node = FModel.Reveal(path);
        ASSERT_TRUE(node.isValid()) << path.toStdString();
        reread ? FModel.Reread(node) : FModel.fetchMore(node);
        ASSERT_TRUE(WaitFor([&] { return FModel.IsLoaded(path); }, 10000));
    }

    QStringList Names(const QString& path) const {
        const QModelIndex parent = FModel.IndexOf(path);
        QStringList names;
        for (int row = 0; row < FModel.rowCount(parent); ++row)
            names << FModel.index(row, 0, parent).data().toString();
        return names;
    }

    QTemporaryDir FDir;
    FolderTreeModel FModel;
};

// A path is shown before its folder has been read; its siblings join it when the read arrives,
// and its row (which a view may hold as its selection) stays the same row.
TEST_F(FolderTreeModelTest, APathIsShownAtOnceAndKeepsItsRowWhenItsFolderIsRead) {
    for (int i = 0; i < 40; ++i)
        Make(QStringLiteral("many/s%1").arg(i));
    const QString target = FDir.filePath("many/s25");
    const QPersistentModelIndex shown = FModel.Reveal(target);
    ASSERT_TRUE(shown.isValid());
    EXPECT_EQ(FModel.FilePath(shown), target);
    EXPECT_EQ(Names(FDir.filePath("many")), QStringList{"s25"});
    EXPECT_FALSE(FModel.IsLoaded(FDir.filePath("many")));

    Read(FDir.filePath("many"));
    const QStringList names = Names(FDir.filePath("many"));
    ASSERT_EQ(names.size(), 40);
    EXPECT_EQ(names.mid(0, 3), QStringList({"s0", "s1", "s2"}));
    EXPECT_EQ(names.last(), "s39");
    ASSERT_TRUE(shown.isValid());
    EXPECT_EQ(FModel.FilePath(shown), target);
    EXPECT_EQ(shown.row(), names.indexOf("s25"));
    EXPECT_EQ(FModel.Reveal(target), QModelIndex(shown)); // no second row for it
}

// A folder made while its parent was being read (as by New) and shown at once stays when that
// read arrives without it, with its row.
TEST_F(FolderTreeModelTest, AFolderShownWhileItsParentWasReadStaysWhenTheReadArrives) {
    Make("site/old");
    const QString site = FDir.filePath("site");
    ASSERT_TRUE(FModel.Reveal(FDir.filePath("site/old")).isValid());
    QThreadPool::globalInstance()->waitForDone(); // read, but not yet applied
    const QPersistentModelIndex made = FModel.Reveal(Make("site/new"));
    ASSERT_TRUE(made.isValid());

    ASSERT_TRUE(WaitFor([&] { return FModel.IsLoaded(site); }, 10000));
    EXPECT_EQ(Names(site), QStringList({"new", "old"}));
    ASSERT_TRUE(made.isValid());
    EXPECT_EQ(FModel.FilePath(made), FDir.filePath("site/new"));
}

// Reading again keeps the rows that are still there, with what was read below them, and
// changes the model by rows only, never by a reset.
TEST_F(FolderTreeModelTest, ReadingAgainKeepsTheRowsThatAreStillThere) {
    Make("site/a");
    Make("site/b/deep/deeper");
    Make("site/c");
    Read(FDir.filePath("site"));
    Read(FDir.filePath("site/b"));
    const QPersistentModelIndex b = FModel.IndexOf(FDir.filePath("site/b"));
    const QPersistentModelIndex deep = FModel.IndexOf(FDir.filePath("site/b/deep"));
    ASSERT_TRUE(deep.isValid());

    QDir(FDir.filePath("site/a")).removeRecursively();
    Make("site/d");
    Make("site/b/fresh");
    QSignalSpy resets(&FModel, &QAbstractItemModel::modelAboutToBeReset);
    Read(FDir.filePath("site"), true);
    ASSERT_TRUE(WaitFor([&] { return Names(FDir.filePath("site/b")).size() == 2; }, 10000));

    EXPECT_EQ(Names(FDir.filePath("site")), QStringList({"b", "c", "d"}));
    EXPECT_EQ(Names(FDir.filePath("site/b")), QStringList({"deep", "fresh"}));
    EXPECT_TRUE(b.isValid() && deep.isValid());
    EXPECT_EQ(FModel.FilePath(deep), FDir.filePath("site/b/deep"));
    EXPECT_EQ(resets.count(), 0);
}

// Hidden folders are left out unless asked for, except those on the way to a path shown.
TEST_F(FolderTreeModelTest, HiddenFoldersOnlyWhenAskedOrOnTheWayToAShownPath) {
    Make("top/.cache/inner");
    Make("top/shown");
    FModel.SetObjectTypes(otFolders);
    Read(FDir.filePath("top"));
    EXPECT_EQ(Names(FDir.filePath("top")), QStringList{"shown"});
    ASSERT_TRUE(FModel.Reveal(FDir.filePath("top/.cache/inner")).isValid());
    Read(FDir.filePath("top"), true);
    EXPECT_EQ(Names(FDir.filePath("top")), QStringList({".cache", "shown"}));

    FModel.SetObjectTypes(otFolders | otHidden);
    Read(FDir.filePath("top"));
    EXPECT_EQ(Names(FDir.filePath("top")), QStringList({".cache", "shown"}));
}

TEST_F(FolderTreeModelTest, OnlyFoldersAtOrBelowTheTopCanBeShown) {
    WriteFileBytes(FDir.filePath("page.html"), "x");
    EXPECT_FALSE(FModel.Reveal(FDir.filePath("page.html")).isValid());
    EXPECT_FALSE(FModel.Reveal(FDir.filePath("missing")).isValid());
    EXPECT_FALSE(FModel.Reveal(QDir::rootPath()).isValid());
    EXPECT_EQ(FModel.Reveal(FDir.path()), FModel.TopIndex());
}

} // namespace

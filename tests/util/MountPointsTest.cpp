#include "util/MountPoints.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/Printers.h"
#include "support/PrivateMounts.h"
#include "support/TestEnv.h"

namespace {

class MountPointsTest : public ::testing::Test {
protected:
    QString Path(const QString& relative) const { return FTemp.filePath(relative); }
    void MakeDirs(const QString& relative) const { ASSERT_TRUE(QDir().mkpath(Path(relative))); }

    QTemporaryDir FTemp;
};

TEST_F(MountPointsTest, PlainFoldersAndLinksHoldNone) {
    MakeDirs("tree/a/b");
    MakeDirs("elsewhere");
    ASSERT_TRUE(QFile::link(Path("elsewhere"), Path("tree/a/link")));
    EXPECT_TRUE(MountPointsBelow(Path("tree")).isEmpty());
    EXPECT_FALSE(IsMountPoint(Path("tree/a")));
    EXPECT_TRUE(MountPointsBelow(Path("missing")).isEmpty());
}

// A bind mount keeps the device of its source, so only the kernel's mount-root flag shows it;
// the device check covers mounts of other file systems where the flag is missing.
TEST_F(MountPointsTest, BindMountsAtAnyDepthAndTheFolderItselfAreFoundAndNotEntered) {
    MakeDirs("tree/a/deep/mnt");
    MakeDirs("tree/top");
    MakeDirs("data/inner/more");
    BindMount deep(Path("data"), Path("tree/a/deep/mnt"));
    if (!deep.mounted())
        GTEST_SKIP() << deep.skipReason().toStdString();
    BindMount inner(Path("data/inner"), Path("data/inner/more")); // inside the first mount
    BindMount top(Path("data"), Path("tree/top"));
    ASSERT_TRUE(inner.mounted() && top.mounted());
    ASSERT_TRUE(QFile::link(Path("tree/top"), Path("tree/a/link"))); // a link to a mount point

    EXPECT_EQ(MountPointsBelow(Path("tree")), (QStringList{Path("tree/a/deep/mnt"), Path("tree/top")}));
    EXPECT_TRUE(IsMountPoint(Path("tree/top")));
    EXPECT_FALSE(IsMountPoint(Path("tree/a/link")));
    EXPECT_EQ(MountPointsBelow(Path("tree/top") + "/"), QStringList{Path("tree/top")});
}

} // namespace

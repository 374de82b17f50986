#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "dialogs/ShellFolders.h"
#include "support/TestEnv.h"

namespace {

TEST(FreeSpaceTextTest, ShowsAvailableOfTotalOrNothing) {
    const QString line = FreeSpaceText(QDir::tempPath());
    EXPECT_TRUE(line.contains(" free of ")) << line.toStdString();
    EXPECT_TRUE(line.endsWith("B")) << line.toStdString();
    EXPECT_FALSE(FreeSpaceText(QString()).isEmpty()); // the current directory's volume
    EXPECT_TRUE(FreeSpaceText("/no/such/volume/here").isEmpty());
}

TEST(RootFolderPathTest, NamedRootsAndFallbacks) {
    ScopedTestHome home;
    EXPECT_EQ(RootFolderPath(RootMyComputer, QString()), "/");
    EXPECT_EQ(RootFolderPath("RFMYCOMPUTER", QString()), "/");
    EXPECT_EQ(RootFolderPath(RootDesktop, QString()), QDir::homePath()); // no desktop folder yet
    QDir().mkpath(home.filePath("Desktop"));
    EXPECT_EQ(RootFolderPath(RootDesktop, QString()), home.filePath("Desktop"));
    EXPECT_EQ(RootFolderPath(RootPersonal, home.filePath("missing")), QDir::homePath());
    EXPECT_EQ(RootFolderPath(RootPersonal, home.path() + "/"), home.path());
    EXPECT_EQ(RootFolderPath(home.path() + "/x/../", QString()), home.path());
}

TEST(RootFolderPathTest, NetworkIsTheGvfsFolderElseTheRoot) {
    QTemporaryDir runtime;
    ScopedEnv env("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    EXPECT_EQ(RootFolderPath(RootNetwork, QString()), "/");
    QDir().mkpath(runtime.filePath("gvfs"));
    EXPECT_EQ(RootFolderPath(RootNetwork, QString()), runtime.filePath("gvfs"));
}

TEST(FolderLinkTest, SymbolicLinkOrShortcutFolder) {
    QTemporaryDir temp;
    QDir().mkpath(temp.filePath("plain"));
    QDir().mkpath(temp.filePath("shortcut"));
    WriteFileBytes(temp.filePath("shortcut/target.lnk"), "L");
    QFile::link(temp.filePath("plain"), temp.filePath("symlink"));
    EXPECT_FALSE(IsFolderLink(temp.filePath("plain")));
    EXPECT_TRUE(IsFolderLink(temp.filePath("shortcut")));
    EXPECT_TRUE(IsFolderLink(temp.filePath("symlink")));
    EXPECT_EQ(FolderShortcutFile("/x/y"), "/x/y/target.lnk");
}

TEST(FileColumnCharsTest, NameTakesWhatTheOtherColumnsLeave) {
    EXPECT_EQ(FileColumnChars(100), (QList<int>{52, 12, 15, 17}));
    EXPECT_EQ(FileColumnChars(48), (QList<int>{MinNameColumnChars, 12, 15, 17}));
    EXPECT_EQ(FileColumnChars(10), (QList<int>{MinNameColumnChars, 12, 15, 17}));
}

TEST(ArchiveFileTest, ZipInAnyLetterCase) {
    EXPECT_TRUE(IsArchiveFile("site.zip"));
    EXPECT_TRUE(IsArchiveFile("SITE.ZIP"));
    EXPECT_FALSE(IsArchiveFile("zip"));
    EXPECT_FALSE(IsArchiveFile("site.zipx"));
}

} // namespace

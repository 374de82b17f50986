/*
 * Checks the helper functions behind the folder dialogs against a real file system: free-space
 * text, start folders, folder links, column widths and archive names. Tests that need folders make
 * them in temporary places and put the home folder or the environment under their own control, so
 * a result does not depend on the machine's desktop or network folders. The width and archive
 * tests are plain value in, value out. No test relies on another.
 */
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <numeric>

#include "dialogs/ShellFolders.h"
#include "support/TestEnv.h"

namespace {

TEST(FreeSpaceTextTest, ShowsAvailableOfTotalOrNothing) {
    const QString line = FreeSpaceText(QDir::tempPath());
    EXPECT_TRUE(line.contains(" free of ")) << line.toStdString();
    EXPECT_TRUE(line.endsWith("B")) << line.toStdString();
    // An empty path still gives text, while a path that does not exist gives an empty line instead
    // of an error.
    EXPECT_FALSE(FreeSpaceText(QString()).isEmpty()); // the current directory's volume
    EXPECT_TRUE(FreeSpaceText("/no/such/volume/here").isEmpty());
}

TEST(RootFolderPathTest, NamedRootsAndFallbacks) {
    ScopedTestHome home;
    EXPECT_EQ(RootFolderPath(RootMyComputer, QString()), "/");
    EXPECT_EQ(RootFolderPath("RFMYCOMPUTER", QString()), "/");
    EXPECT_EQ(RootFolderPath(RootDesktop, QString()), QDir::homePath()); // no desktop folder yet
    // Made only now, because the check above needs a home without this folder; the same call then
    // changes its answer.
    QDir().mkpath(home.filePath("Desktop"));
    EXPECT_EQ(RootFolderPath(RootDesktop, QString()), home.filePath("Desktop"));
    // The second argument names the personal folder: a missing one falls back to home, an existing
    // one is used without its trailing slash.
    EXPECT_EQ(RootFolderPath(RootPersonal, home.filePath("missing")), QDir::homePath());
    EXPECT_EQ(RootFolderPath(RootPersonal, home.path() + "/"), home.path());
    // Text that is no root name is taken as a path and tidied, although "x" was never made.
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
    // The content is no real shortcut, so the presence of target.lnk alone makes the folder a
    // link.
    WriteFileBytes(temp.filePath("shortcut/target.lnk"), "L");
    QFile::link(temp.filePath("plain"), temp.filePath("symlink"));
    EXPECT_FALSE(IsFolderLink(temp.filePath("plain")));
    EXPECT_TRUE(IsFolderLink(temp.filePath("shortcut")));
    EXPECT_TRUE(IsFolderLink(temp.filePath("symlink")));
    EXPECT_EQ(FolderShortcutFile("/x/y"), "/x/y/target.lnk");
}

TEST(FileColumnCharsTest, NameTakesWhatTheOtherColumnsLeave) {
    // The other columns take 12 + 15 + 17 = 44. With 48 only 4 would be left for the name, so the
    // minimum applies and the sum exceeds the room.
    EXPECT_EQ(FileColumnChars(100), (QList<int>{52, 12, 15, 17}));
    EXPECT_EQ(FileColumnChars(48), (QList<int>{MinNameColumnChars, 12, 15, 17}));
    EXPECT_EQ(FileColumnChars(10), (QList<int>{MinNameColumnChars, 12, 15, 17}));
}

TEST(FileColumnCharsTest, WidthsThatDoNotFitAreSharedOutInTheDesignedProportions) {
    struct Case {
        QList<int> chars;
        int room;
        QList<int> fitted;
    };
    // In the fourth case the widths add up to 64 for a room of 61: 20 * 61 / 64 = 19.06 becomes 19
    // and 12 * 61 / 64 = 11.4 becomes 11, which leaves one character unused.
    const Case cases[] = {
        {{52, 12, 15, 17}, 100, {52, 12, 15, 17}}, // room enough: unchanged
        {{12, 12, 15, 17}, 56, {12, 12, 15, 17}},  // exactly enough
        {{12, 12, 15, 17}, 53, {14, 10, 13, 14}},  // the designed pane in a font wider than designed
        {{20, 12, 15, 17}, 61, {19, 11, 14, 16}},  // a name column wider than designed keeps its share
        {{12, 12, 15, 17}, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const QList<int> fitted = FitFileColumnChars(c.chars, c.room);
        EXPECT_EQ(fitted, c.fitted) << "room " << c.room;
        EXPECT_LE(std::accumulate(fitted.begin(), fitted.end(), 0), qMax(0, c.room));
    }
}

TEST(ArchiveFileTest, ZipInAnyLetterCase) {
    EXPECT_TRUE(IsArchiveFile("site.zip"));
    EXPECT_TRUE(IsArchiveFile("SITE.ZIP"));
    EXPECT_FALSE(IsArchiveFile("zip"));
    EXPECT_FALSE(IsArchiveFile("site.zipx"));
}

} // namespace

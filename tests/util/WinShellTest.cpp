/*
 * Exercises shortcut reading, deletion and the special folders on real files in a test home of
 * each test's own. Shortcuts are built byte by byte and read back. Deletions are judged by the
 * return value, zero for success, and by what is left on disk and in the trash below .local/share.
 * Tests that need a mount skip themselves where mounting is not permitted.
 */
#include "util/WinShell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/Printers.h"
#include "support/PrivateMounts.h"
#include "support/ProcessRunner.h"
#include "support/ShellLinkWriter.h"
#include "support/TestEnv.h"

namespace {

// Each call overwrites the same target.lnk, so the file has to be read before the next one is
// written.
QString WriteLink(const ScopedTestHome& home, const ShellLinkParts& parts) {
    const QString path = home.filePath("target.lnk");
    WriteFileBytes(path, ShellLinkBytes(parts));
    return path;
}

TEST(ReadShellLink, StoredTargets) {
    ScopedTestHome home;
    struct Row {
        const char* name;
        ShellLinkParts parts;
        const char* expected;
    };
    // The parts are local path, suffix and network share. A share wins over the local path and is
    // joined to the suffix with a backslash: Z:\, site and \\server\share give
    // \\server\share\site. Targets are not looked up, so the missing drive Q is no obstacle. In
    // the last row the byte FC has to arrive as the character U+00FC; the escape ends before the
    // l, which is no hex digit.
    const Row rows[] = {
        {"local folder", {R"(C:\Users\me\web)", "", ""}, R"(C:\Users\me\web)"},
        {"local folder with suffix", {R"(C:\Users\me\)", "web", ""}, R"(C:\Users\me\web)"},
        {"network share first", {R"(Z:\)", "site", R"(\\server\share)"}, R"(\\server\share\site)"},
        {"target that does not exist", {R"(Q:\gone\long ago)", "", ""}, R"(Q:\gone\long ago)"},
        {"8-bit code page", {"C:\\M\xfcller", "", ""}, "C:\\M\u00fcller"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(ReadShellLink(WriteLink(home, r.parts)), QString(r.expected));
    }
}

TEST(ReadShellLink, UnreadableFilesGiveEmptyText) {
    ScopedTestHome home;
    EXPECT_EQ(ReadShellLink(home.filePath("missing.lnk")), "");
    WriteFileBytes(home.filePath("garbage.lnk"), QByteArray("this is not a shortcut at all, just text\n"));
    EXPECT_EQ(ReadShellLink(home.filePath("garbage.lnk")), "");
    // 60 bytes end within the 76-byte header of the shortcut format, so no target can be read.
    WriteFileBytes(home.filePath("cut.lnk"), ShellLinkBytes({R"(C:\web)", "", ""}).left(60));
    EXPECT_EQ(ReadShellLink(home.filePath("cut.lnk")), "");
    EXPECT_EQ(ReadShellLink(home.path()), "");
    // Opening a pipe for reading blocks until a writer comes, and none ever does here, so a plain
    // open would hang the test.
    ASSERT_EQ(mkfifo(QFile::encodeName(home.filePath("pipe.lnk")).constData(), 0600), 0);
    EXPECT_EQ(ReadShellLink(home.filePath("pipe.lnk")), "");
    EXPECT_EQ(ReadShellLink(""), "");
}

// A small tree: site/index.html and site/css/style.css.
QString MakeSite(const QString& parent) {
    const QString site = parent + "/site";
    WriteFileBytes(site + "/index.html", "<p>");
    WriteFileBytes(site + "/css/style.css", "p {}");
    return site;
}

TEST(FileOperationDelete, MovesTheDirectoryIntoTheTrash) {
    ScopedTestHome home;
    const QString site = MakeSite(home.filePath("web"));
    ASSERT_FALSE(QFileInfo::exists(home.filePath(".local/share"))) << "the data folder is made on demand";

    // The closing slash must not reach the name in the trash, which is plain "site" below. The
    // second argument chooses the trash.
    EXPECT_EQ(FileOperationDelete(site + "/", true, false), 0);

    EXPECT_FALSE(QFileInfo::exists(site));
    const QString trash = home.filePath(".local/share/Trash");
    EXPECT_EQ(ReadFileBytes(trash + "/files/site/css/style.css"), "p {}");
    const QByteArray info = ReadFileBytes(trash + "/info/site.trashinfo");
    EXPECT_TRUE(info.startsWith("[Trash Info]\n")) << info.toStdString();
    // The original path is stored percent-encoded as file name bytes, with its slashes kept and
    // without the closing one.
    EXPECT_TRUE(info.contains("Path=" + QFile::encodeName(site).toPercentEncoding("/"))) << info.toStdString();
}

TEST(FileOperationDelete, DeletesForGoodWithoutUndo) {
    ScopedTestHome home;
    const QString site = MakeSite(home.filePath("web"));
    const QString outside = MakeSite(home.filePath("keep"));
    ASSERT_TRUE(QFile::link(outside, site + "/linked"));

    EXPECT_EQ(FileOperationDelete(site, false, true), 0);

    EXPECT_FALSE(QFileInfo::exists(site));
    EXPECT_TRUE(QFileInfo::exists(outside + "/css/style.css")) << "a link inside is removed, not followed";
    EXPECT_FALSE(QFileInfo::exists(home.filePath(".local/share/Trash")));
}

TEST(FileOperationDelete, ALinkToADirectoryGoesItself) {
    ScopedTestHome home;
    const QString site = MakeSite(home.path());
    const QString link = home.filePath("shortcut");
    ASSERT_TRUE(QFile::link(site, link));
    // With a closing slash the system resolves the link to its target, so the slash has to go
    // before the link is removed, or the folder behind it would be meant.
    EXPECT_EQ(FileOperationDelete(link + "/", false, false), 0);
    // isSymLink() looks at the link itself, whereas exists() follows it and would also be false
    // for a link left dangling.
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(site + "/index.html"));
}

TEST(FileOperationDelete, FailuresGiveNonZero) {
    ScopedTestHome home;
    WriteFileBytes(home.filePath("file.txt"), "x");
    // Run in a scratch folder, so that an empty path taken for "here" could do no harm.
    WriteFileBytes(home.filePath("cwd/canary"), "x");
    const QString oldCurrent = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(home.filePath("cwd")));
    // Both ways of deleting have to refuse a missing folder, a plain file, a path through a file
    // and empty text.
    for (const bool undo : {true, false}) {
        SCOPED_TRACE(undo ? "to the trash" : "for good");
        EXPECT_NE(FileOperationDelete(home.filePath("no/such/dir/"), undo, false), 0);
        EXPECT_NE(FileOperationDelete(home.filePath("file.txt"), undo, false), 0);
        EXPECT_NE(FileOperationDelete(home.filePath("file.txt/sub"), undo, false), 0);
        EXPECT_NE(FileOperationDelete("", undo, false), 0);
    }
    EXPECT_NE(FileOperationDelete("/", true, false), 0);
    // Written another way the root is refused too. The folder does not exist, so a missing refusal
    // shows as "not found" and deletes nothing.
    for (const QString& root :
         {QStringLiteral("/no-such-zandrel-folder/.."), QStringLiteral("/no-such-zandrel-folder/../.")})
        EXPECT_EQ(FileOperationDelete(root, false, false), EINVAL) << root.toStdString();
    QDir::setCurrent(oldCurrent);
    EXPECT_TRUE(QFileInfo::exists(home.filePath("cwd/canary")));
    EXPECT_TRUE(QFileInfo::exists(home.filePath("file.txt")));
}

// Emptying the trash later, or a recursive removal now, would delete the mounted data.
TEST(FileOperationDelete, ATreeHoldingAMountPointIsRefusedWhole) {
    ScopedTestHome home;
    const QString site = MakeSite(home.filePath("web"));
    const QString data = MakeSite(home.filePath("data"));
    // A mount needs an existing folder to cover. The mounted data then shows up inside the site.
    ASSERT_TRUE(QDir().mkpath(site + "/mounted"));
    BindMount mount(data, site + "/mounted");
    if (!mount.mounted())
        GTEST_SKIP() << mount.skipReason().toStdString();
    for (const bool undo : {true, false}) {
        SCOPED_TRACE(undo ? "to the trash" : "for good");
        // The refusal has to come before the first removal: the site's own style.css, which is not
        // mounted, must survive too.
        EXPECT_EQ(FileOperationDelete(site + "/", undo, false), EBUSY);
        EXPECT_TRUE(QFileInfo::exists(site + "/css/style.css"));
        EXPECT_TRUE(QFileInfo::exists(site + "/mounted/css/style.css"));
    }
    EXPECT_FALSE(QFileInfo::exists(home.filePath(".local/share/Trash/files/site")));
}

// A folder bound read-only onto itself for the lifetime of the object, where the system allows it.
class ReadOnlyBindMount {
public:
    explicit ReadOnlyBindMount(const QString& path) : FPath(path) {
        // Binding takes two steps because the kernel's bind call ignores a read-only flag; only
        // the remount applies it. If the remount is refused, the writable bind is undone and
        // mounted() gives false, so the test skips instead of running on a writable folder.
        FMounted = Run({"--bind", path, path});
        if (FMounted && !Run({"-o", "remount,bind,ro", path}))
            Unmount();
    }
    ~ReadOnlyBindMount() { Unmount(); }
    bool mounted() const { return FMounted; }

private:
    static bool Run(const QStringList& arguments, const QString& program = "mount") {
        return RunProgram(program, arguments).exitCode == 0;
    }
    // Clearing the flag makes a second call harmless: after a failed remount the destructor finds
    // nothing left to unmount.
    void Unmount() {
        if (FMounted)
            Run({FPath}, "umount");
        FMounted = false;
    }
    QString FPath;
    bool FMounted = false;
};

TEST(FileOperationDelete, ReadOnlyFileSystemGivesNonZero) {
    ScopedTestHome home;
    const QString site = MakeSite(home.filePath("ro"));
    // The site has to be written before this mount. Declared after home, the object is destroyed
    // first, so the folder is unmounted before home ends.
    ReadOnlyBindMount readOnly(home.filePath("ro"));
    if (!readOnly.mounted())
        GTEST_SKIP() << "a read-only bind mount is not permitted here";

    EXPECT_NE(FileOperationDelete(site, false, false), 0);
    EXPECT_NE(FileOperationDelete(site, true, false), 0);
    EXPECT_TRUE(QFileInfo::exists(site + "/css/style.css"));
    // The trash lies outside the read-only mount, so its info entry can be written before the move
    // fails and then has to be withdrawn. isEmpty() also holds if the folder was never made.
    const QDir trashInfo(home.filePath(".local/share/Trash/info"));
    EXPECT_TRUE(trashInfo.isEmpty()) << "no stale entry is left in the trash";
}

TEST(SpecialFolderPath, ConfigurationAndDocumentsFolders) {
    ScopedTestHome home;
    EXPECT_EQ(SpecialFolderPath(CSIDL_APPDATA), home.filePath(".config"));
    {
        // An empty variable counts as not set and gives the default folder.
        ScopedEnv unset("XDG_CONFIG_HOME", "");
        EXPECT_EQ(SpecialFolderPath(CSIDL_APPDATA), home.filePath(".config"));
    }
    {
        ScopedEnv other("XDG_CONFIG_HOME", home.filePath("elsewhere").toLocal8Bit());
        // The configuration folder is returned without having been created, unlike the documents
        // folder below, which has to exist.
        EXPECT_EQ(SpecialFolderPath(CSIDL_APPDATA), home.filePath("elsewhere"));
    }

    EXPECT_EQ(SpecialFolderPath(CSIDL_PERSONAL), "") << "no documents folder yet";
    ASSERT_TRUE(QDir().mkpath(home.filePath("Documents")));
    EXPECT_EQ(SpecialFolderPath(CSIDL_PERSONAL), home.filePath("Documents"));

    WriteFileBytes(home.filePath(".config/user-dirs.dirs"), "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    // Once the file names a folder, that one alone counts: Documents exists, yet it is not used in
    // place of the missing Dokumente. $HOME in the entry is expanded.
    EXPECT_EQ(SpecialFolderPath(CSIDL_PERSONAL), "") << "the named folder does not exist";
    ASSERT_TRUE(QDir().mkpath(home.filePath("Dokumente")));
    EXPECT_EQ(SpecialFolderPath(CSIDL_PERSONAL), home.filePath("Dokumente"));

    for (const int unknown : {0, 6, 28, -1})
        EXPECT_EQ(SpecialFolderPath(unknown), "") << unknown;
}

} // namespace

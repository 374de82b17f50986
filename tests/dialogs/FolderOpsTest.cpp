/*
 * Runs DeleteDirectoryTree and CreateSubfolder on real temporary folders and compares both the
 * reported results and what is left on disk. The deletion tests mostly go through Delete, which
 * starts the three counters at zero and returns them together, so that one comparison covers them.
 * A table holds the plain trees; separate tests set up links, mounts, an undeletable file and an
 * unprivileged child process. The refusal tests list the temporary folder before and after the
 * call, so a folder made in the wrong place is noticed too.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include "dialogs/FolderOps.h"
#include "support/Printers.h"
#include "support/TestEnv.h"
#include "util/SystemError.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Plain numbers without pointers, so that the struct can be sent through a pipe as raw bytes
// further down. A new field must keep to that and be added to operator== too.
struct Counts {
    unsigned dirs = 0, files = 0, failures = 0;
    bool operator==(const Counts& o) const { return dirs == o.dirs && files == o.files && failures == o.failures; }
};

std::ostream& operator<<(std::ostream& out, const Counts& c) {
    return out << "{dirs " << c.dirs << ", files " << c.files << ", failures " << c.failures << "}";
}

Counts Delete(const QString& base, bool deleteBase = true) {
    Counts c;
    DeleteDirectoryTree(base, QString(), deleteBase, c.dirs, c.files, c.failures);
    return c;
}

void Touch(const QString& path) {
    WriteFileBytes(path, "x");
}

void Chmod(const QString& path, mode_t mode) {
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

bool SetImmutable(const QString& path, bool on) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        // The ioctl sets the whole word, so the flags are read first and written back with one bit
        // changed; the file's other attributes would be lost otherwise.
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

// A file that cannot be removed: immutable where the file system allows it, else a file mounted
// over itself (unlink then fails with "busy").
class Undeletable {
public:
    // The file must be written before it is locked, as an immutable file can no longer be opened
    // for writing. FHow records which way worked, so that the destructor undoes just that one; it
    // stays empty if neither did.
    explicit Undeletable(const QString& path) : FPath(path) {
        Touch(path);
        if (SetImmutable(path, true))
            FHow = "immutable";
        else if (::mount(QFile::encodeName(path).constData(), QFile::encodeName(path).constData(), nullptr, MS_BIND,
                         nullptr) == 0)
            FHow = "bind";
    }
    // Runs at the end of the test body, before the fixture's QTemporaryDir goes, which could not
    // remove a file still immutable or mounted.
    ~Undeletable() {
        if (FHow == "immutable")
            SetImmutable(FPath, false);
        else if (FHow == "bind")
            ::umount(QFile::encodeName(FPath).constData());
    }
    bool Works() const { return !FHow.empty(); }

private:
    QString FPath;
    std::string FHow;
};

class DeleteTreeTest : public ::testing::Test {
protected:
    QString Path(const QString& relative) const { return FTemp.filePath(relative); }
    void MakeDirs(const QString& relative) const { ASSERT_TRUE(QDir().mkpath(Path(relative))); }
    // exists() follows a link and is false for a dangling one, so isSymLink() is needed to see
    // that the link itself is still there.
    bool Exists(const QString& relative) const {
        return QFileInfo(Path(relative)).exists() || QFileInfo(Path(relative)).isSymLink();
    }

    QTemporaryDir FTemp;
};

// build receives a base that exists already and is empty. expected includes base itself, so an
// empty tree gives one folder.
struct TreeCase {
    const char* name;
    std::function<void(const QString& base)> build;
    Counts expected;
};

void PrintTo(const TreeCase& c, std::ostream* out) {
    *out << c.name;
}

class DeleteTreeTable : public DeleteTreeTest, public ::testing::WithParamInterface<TreeCase> {};

TEST_P(DeleteTreeTable, RemovesEverythingAndCounts) {
    const QString base = Path("base");
    MakeDirs("base");
    GetParam().build(base);
    EXPECT_EQ(Delete(base), GetParam().expected);
    EXPECT_FALSE(Exists("base"));
}

INSTANTIATE_TEST_SUITE_P(Trees, DeleteTreeTable,
                         ::testing::Values(TreeCase{"EmptyFolder", [](const QString&) {}, {1, 0, 0}},
                                           TreeCase{"ReadOnlyAndHiddenFiles",
                                                    [](const QString& base) {
                                                        Touch(base + "/.hidden");
                                                        Touch(base + "/readonly");
                                                        Chmod(base + "/readonly", 0444);
                                                        QDir().mkpath(base + "/locked");
                                                        Touch(base + "/locked/inside");
                                                        // Must come last: with 0500 an ordinary user could
                                                        // no longer create inside.
                                                        Chmod(base + "/locked", 0500);
                                                    },
                                                    {2, 3, 0}},
                                           TreeCase{"NestedFolders",
                                                    [](const QString& base) {
                                                        // The five folders are base, a, b, c and d.
                                                        QDir().mkpath(base + "/a/b/c");
                                                        QDir().mkpath(base + "/d");
                                                        Touch(base + "/a/one");
                                                        Touch(base + "/a/b/c/two");
                                                        Touch(base + "/top");
                                                    },
                                                    {5, 3, 0}},
                                           TreeCase{"FileLinksAndDanglingLinks",
                                                    [](const QString& base) {
                                                        // Links to a file and links to nothing count as
                                                        // files, so real, tofile and dangling give three.
                                                        Touch(base + "/real");
                                                        QFile::link(base + "/real", base + "/tofile");
                                                        QFile::link(base + "/nowhere", base + "/dangling");
                                                    },
                                                    {1, 3, 0}}),
                         [](const ::testing::TestParamInfo<TreeCase>& info) { return std::string(info.param.name); });

TEST_F(DeleteTreeTest, DirectoryLinkIsRemovedAndItsTargetKeepsItsContents) {
    MakeDirs("base/sub");
    MakeDirs("target/deep");
    Touch(Path("target/deep/keep"));
    ASSERT_TRUE(QFile::link(Path("target"), Path("base/sub/link")));
    EXPECT_EQ(Delete(Path("base")), (Counts{3, 0, 0})); // the link, sub, base
    EXPECT_FALSE(Exists("base"));
    EXPECT_TRUE(Exists("target/deep/keep"));
}

TEST_F(DeleteTreeTest, ChosenFolderThatIsALinkLosesOnlyTheLink) {
    MakeDirs("target");
    Touch(Path("target/keep"));
    ASSERT_TRUE(QFile::link(Path("target"), Path("link")));
    // A link to a folder counts as one folder removed, not as a file.
    EXPECT_EQ(Delete(Path("link")), (Counts{1, 0, 0}));
    EXPECT_FALSE(Exists("link"));
    EXPECT_TRUE(Exists("target/keep"));
}

TEST_F(DeleteTreeTest, KeepBaseEmptiesItOnly) {
    MakeDirs("base/sub");
    Touch(Path("base/sub/f"));
    // sub and f are counted; base is not, since it stays.
    EXPECT_EQ(Delete(Path("base"), false), (Counts{1, 1, 0}));
    EXPECT_TRUE(Exists("base"));
    // By default isEmpty() leaves out hidden entries and dangling links; the wider filter makes
    // such leftovers show.
    EXPECT_TRUE(QDir(Path("base")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
}

TEST_F(DeleteTreeTest, MissingDirectoryCountsNothing) {
    EXPECT_EQ(Delete(Path("missing")), (Counts{0, 0, 0}));
    Touch(Path("plainfile"));
    EXPECT_EQ(Delete(Path("plainfile")), (Counts{0, 0, 0}));
    EXPECT_TRUE(Exists("plainfile"));
}

// The root is refused however it is written. The path names no existing folder as written, so a
// broken guard deletes nothing here either.
TEST_F(DeleteTreeTest, TheRootIsNeverDeleted) {
    unsigned dirs = 0, files = 0, failures = 0;
    // Cleaned of its "..", the path is the root. The refusal counts as one failure, unlike a
    // missing folder, which counts none.
    DeleteDirectoryTree(QStringLiteral("/no-such-zandrel-folder/.."), QString(), true, dirs, files, failures);
    EXPECT_EQ(dirs, 0u);
    EXPECT_EQ(files, 0u);
    EXPECT_EQ(failures, 1u);
}

TEST_F(DeleteTreeTest, UndeletableFileKeepsItsParentsAndReportsFailures) {
    MakeDirs("base/x/y");
    Touch(Path("base/other"));
    Touch(Path("base/x/free"));
    MakeDirs("base/z");
    Undeletable locked(Path("base/x/y/locked"));
    if (!locked.Works())
        GTEST_SKIP() << "neither an immutable flag nor a bind mount is possible here";
    // locked fails; y keeps its file and is not tried; x and base are not empty.
    EXPECT_EQ(Delete(Path("base")), (Counts{1, 2, 3}));
    // The folder counted is z and the two files are other and free: a failure does not stop the
    // work on the siblings.
    EXPECT_TRUE(Exists("base/x/y/locked"));
    EXPECT_FALSE(Exists("base/other"));
    EXPECT_FALSE(Exists("base/x/free"));
    EXPECT_FALSE(Exists("base/z"));
}

TEST_F(DeleteTreeTest, MountPointIsNotEntered) {
    MakeDirs("base/mnt");
    MakeDirs("elsewhere");
    Touch(Path("elsewhere/keep"));
    if (::mount(QFile::encodeName(Path("elsewhere")).constData(), QFile::encodeName(Path("base/mnt")).constData(),
                nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "bind mounts are not permitted here";
    // The counts are kept and the mount is undone before the checks, so that the fixture can
    // remove base/mnt, which is busy while mounted.
    const Counts counts = Delete(Path("base"));
    ::umount(QFile::encodeName(Path("base/mnt")).constData());
    EXPECT_EQ(counts, (Counts{0, 0, 2})); // the mount point and base stay
    EXPECT_TRUE(Exists("elsewhere/keep"));
}

// As an ordinary user a directory without write permission keeps its entries unless the
// deletion makes it writable first; root never sees this, so the case runs as "nobody".
TEST_F(DeleteTreeTest, OwnerWithoutWritePermissionStillDeletes) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to switch to an unprivileged user";
    MakeDirs("base/ro/deeper");
    Touch(Path("base/ro/file"));
    Touch(Path("base/ro/deeper/file"));
    // QTemporaryDir makes its folder for the owner alone. Removing base changes its parent, so
    // "nobody" needs write and search permission there.
    ASSERT_EQ(::chmod(QFile::encodeName(FTemp.path()).constData(), 0777), 0);
    // Only the owner or root may change a folder's mode, so the tree must belong to the user that
    // deletes it.
    for (const char* p : {"base", "base/ro", "base/ro/deeper", "base/ro/file", "base/ro/deeper/file"})
        ASSERT_EQ(::chown(QFile::encodeName(Path(p)).constData(), 65534, 65534), 0);
    // With 0500 the owner can list and enter but not unlink, so both files and deeper would stay
    // unless the modes are changed first.
    Chmod(Path("base/ro/deeper"), 0500);
    Chmod(Path("base/ro"), 0500);

    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    // Root is given up in a child, because the process could not get it back for later tests. The
    // child reports through the pipe, as a failed check in it would not reach the parent, and
    // leaves with _exit so that no destructor removes the temporary folder.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Counts c;
        // The group goes first, since after setuid the process may no longer change it. If the
        // switch fails, 999 failures make the comparison in the parent fail.
        if (::setgid(65534) == 0 && ::setuid(65534) == 0)
            DeleteDirectoryTree(Path("base"), QString(), true, c.dirs, c.files, c.failures);
        else
            c.failures = 999;
        (void)!::write(channel[1], &c, sizeof c);
        ::_exit(0);
    }
    Counts c;
    ASSERT_EQ(::read(channel[0], &c, sizeof c), ssize_t(sizeof c));
    ::waitpid(child, nullptr, 0);
    ::close(channel[0]);
    ::close(channel[1]);
    // The folders are base, ro and deeper; the files are ro/file and deeper/file.
    EXPECT_EQ(c, (Counts{3, 2, 0}));
    EXPECT_FALSE(Exists("base"));
}

class CreateSubfolderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(Parent())); }
    QString Parent() const { return FTemp.filePath("top/parent"); }
    // Every entry below the temporary folder, so that a folder made in the wrong place shows.
    QStringList Everything() const {
        // The temporary folder's own path is cut off, so a fresh fixture gives /top and
        // /top/parent. The iterator promises no order, hence the sort before lists are compared.
        QStringList all;
        for (QDirIterator it(FTemp.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                             QDirIterator::Subdirectories);
             it.hasNext();)
            all << it.next().mid(FTemp.path().size());
        all.sort();
        return all;
    }

    QTemporaryDir FTemp;
};

TEST_F(CreateSubfolderTest, MakesEveryLevelBelowTheParentAndTakesAnExistingFolder) {
    for (const QString& name :
         {QStringLiteral("a/b/c"), QStringLiteral("a/b/c"), QStringLiteral("x//y/"), QStringLiteral("...")}) {
        SCOPED_TRACE(name.toStdString());
        // The second a/b/c finds its folders in place and must succeed as well. Doubled and
        // trailing slashes are accepted, and three dots are an ordinary name.
        const TNewFolderResult made = CreateSubfolder(Parent(), name);
        EXPECT_TRUE(made.ok()) << made.reason.toStdString();
        // The path comes back as typed, x//y/ included, not cleaned.
        EXPECT_EQ(made.path, Parent() + "/" + name);
        EXPECT_TRUE(QFileInfo(made.path).isDir());
    }
    EXPECT_TRUE(CreateSubfolder(Parent() + "/", "d").ok());
    EXPECT_TRUE(QFileInfo(Parent() + "/d").isDir());
}

struct BadNameCase {
    const char* label;
    QString name;
    QString reason;
};

void PrintTo(const BadNameCase& c, std::ostream* out) {
    *out << c.label;
}

class CreateSubfolderRefusals : public CreateSubfolderTest, public ::testing::WithParamInterface<BadNameCase> {};

TEST_P(CreateSubfolderRefusals, SayWhyAndMakeNothing) {
    const QStringList before = Everything();
    const TNewFolderResult made = CreateSubfolder(Parent(), GetParam().name);
    EXPECT_EQ(made.reason, GetParam().reason);
    EXPECT_EQ(made.path, Parent() + "/" + GetParam().name);
    EXPECT_EQ(Everything(), before);
}

const QString DotParts = QStringLiteral("The name must not hold the parts \".\" and \"..\"");
const QString Blank = QStringLiteral("The name or one of its parts is blank");

// LongPart has a part of 300 characters, over the usual limit of 255 for a file name. In LongPath
// the parts of 200 are short enough, but 21 times 201 makes 4221, over the 4096 of PATH_MAX.
// DeepEscape must be refused before even its harmless first part is made.
INSTANTIATE_TEST_SUITE_P(
    Names, CreateSubfolderRefusals,
    ::testing::Values(BadNameCase{"Empty", "", "The name is empty"},
                      BadNameCase{"OnlyDelimiters", "//", "The name is empty"}, BadNameCase{"Blanks", "   ", Blank},
                      BadNameCase{"BlankPart", "a/ /b", Blank}, BadNameCase{"Dot", ".", DotParts},
                      BadNameCase{"DotDot", "..", DotParts}, BadNameCase{"Escape", "../escaped", DotParts},
                      BadNameCase{"DeepEscape", "a/../../../x", DotParts}, BadNameCase{"DotInside", "a/./b", DotParts},
                      BadNameCase{"Nul", QStringLiteral("a") + QChar(0) + "b", "The name holds a NUL character"},
                      BadNameCase{"LongPart", "a/" + QString(300, 'n'), SystemErrorText(ENAMETOOLONG)},
                      BadNameCase{"LongPath", (QString(200, 'p') + "/").repeated(21), SystemErrorText(ENAMETOOLONG)}),
    [](const ::testing::TestParamInfo<BadNameCase>& info) { return std::string(info.param.label); });

TEST_F(CreateSubfolderTest, WithoutAnAbsoluteParentNothingIsMade) {
    const QString before = QDir::currentPath();
    // With the temporary folder as current directory, a relative parent taken by mistake would
    // make its folder where Everything() sees it; top even exists there.
    ASSERT_TRUE(QDir::setCurrent(FTemp.path()));
    const QStringList entries = Everything();
    for (const QString& parent : {QString(), QStringLiteral("top")}) {
        SCOPED_TRACE(parent.toStdString());
        EXPECT_EQ(CreateSubfolder(parent, "relmade").reason, QStringLiteral("No folder is selected"));
    }
    EXPECT_EQ(Everything(), entries);
    // Go back before the fixture removes the folder, else later tests would run in a directory
    // that is gone.
    QDir::setCurrent(before);
}

TEST_F(CreateSubfolderTest, ALinkInTheNameIsNotFollowed) {
    ASSERT_TRUE(QDir().mkpath(FTemp.filePath("outside")));
    ASSERT_TRUE(QFile::link(FTemp.filePath("outside"), Parent() + "/link"));
    EXPECT_EQ(CreateSubfolder(Parent(), "link/x").reason, QStringLiteral("\"link\" is a symbolic link"));
    EXPECT_TRUE(QDir(FTemp.filePath("outside")).isEmpty());
}

TEST_F(CreateSubfolderTest, TheSystemsReasonComesBack) {
    WriteFileBytes(Parent() + "/file", "x");
    // The first part is a file, so nothing can be made below it. A missing parent is refused as
    // well and is not created on the way.
    EXPECT_EQ(CreateSubfolder(Parent(), "file/sub").reason, SystemErrorText(ENOTDIR));
    EXPECT_EQ(CreateSubfolder(Parent() + "/missing", "sub").reason, SystemErrorText(ENOENT));
    EXPECT_FALSE(QFileInfo::exists(Parent() + "/missing"));
}

} // namespace

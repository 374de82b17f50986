// Reading and replacing one page file: no link followed, no pipe waited on, no write where the
// file's own permission forbids it, and no replacement of a file that changed after it was read or
// while its new file was being written; that new file is its owner's alone until it is in place.
#include "site/PageFile.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <QDir>

#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace {

// Every test runs in its own folder that holds one page.html. GoogleTest builds a new fixture
// object for each test and QTemporaryDir deletes its folder when destroyed, so modes, links and
// pipes left by one test never reach the next.
class PageFileTest : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test works on paths of
        // a folder that could not be made.
        ASSERT_TRUE(FDir.isValid());
        WriteFileBytes(page(), "<p>old</p>\n");
    }
    QString page() const { return FDir.filePath(QStringLiteral("page.html")); }
    // The POSIX calls below take bytes, not QString. The array returned is a temporary whose
    // constData() lives until the end of the full expression, so it is used inside the call and
    // never stored as a pointer.
    QByteArray name(const char* file) const { return QFile::encodeName(FDir.filePath(QLatin1String(file))); }

    QTemporaryDir FDir;
};

TEST_F(PageFileTest, ReadsARegularFileButNoLinkAndNoPipe) {
    QByteArray bytes;
    struct stat read = {};
    // The functions under test return the reason of a failure as text; an empty string means
    // success.
    EXPECT_EQ(ReadPageFile(page(), bytes, read), QString());
    EXPECT_EQ(bytes, "<p>old</p>\n");
    ASSERT_EQ(::symlink(name("page.html").constData(), name("link.html").constData()), 0);
    // Opening a pipe for reading normally blocks until somebody opens it for writing, and nobody
    // does here: a reader that waited would hang this test rather than fail it.
    ASSERT_EQ(::mkfifo(name("pipe.html").constData(), 0600), 0);
    for (const char* other : {"link.html", "pipe.html", "missing.html"})
        EXPECT_NE(ReadPageFile(FDir.filePath(QLatin1String(other)), bytes, read), QString()) << other;
}

TEST_F(PageFileTest, TheFilesOwnWritePermissionDecidesEvenForRoot) {
    EXPECT_EQ(PageWriteRefusal(page()), QString());
    // Root may write a file whatever its mode, so an attempt to open it would succeed there. Only
    // a look at the mode bits gives the same refusal for root and for an ordinary user.
    ASSERT_EQ(::chmod(name("page.html").constData(), 0444), 0);
    EXPECT_EQ(PageWriteRefusal(page()), QStringLiteral("You have no permission to write it"));
}

TEST_F(PageFileTest, AFileThatChangedAfterItWasReadIsNotReplaced) {
    // The first change keeps the file and alters its content, the second keeps the content and
    // puts another file under the name. Each needs a different part of the stat data to be
    // noticed.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"written to", [&] { WriteFileBytes(page(), "<p>edited meanwhile</p>\n"); }},
        {"replaced",
         [&] {
             // These are the bytes the page had before, so neither size nor content shows the
             // change. Both files exist until the rename, so their inode numbers differ.
             WriteFileBytes(FDir.filePath("new.html"), "<p>old</p>\n");
             ASSERT_EQ(::rename(name("new.html").constData(), name("page.html").constData()), 0);
         }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        WriteFileBytes(page(), "<p>old</p>\n");
        QByteArray bytes;
        struct stat read = {};
        ASSERT_EQ(ReadPageFile(page(), bytes, read), QString());
        change();
        // Taken after the change and before the attempt, so the last check of the round shows that
        // the refusal left the other writer's bytes alone.
        const QByteArray now = ReadFileBytes(page());
        EXPECT_EQ(ReplacePageFile(page(), "<p>new</p>\n", read),
                  QStringLiteral("It changed while it was being protected"));
        EXPECT_EQ(ReadFileBytes(page()), now);
    }
    QByteArray bytes;
    struct stat read = {};
    // The same steps with nothing in between must succeed; otherwise a function that refuses
    // everything would pass the loop above.
    ASSERT_EQ(ReadPageFile(page(), bytes, read), QString());
    EXPECT_EQ(ReplacePageFile(page(), "<p>new</p>\n", read), QString());
    EXPECT_EQ(ReadFileBytes(page()), "<p>new</p>\n");
}

// The names of the folder's hidden files.
QStringList Hidden(const QTemporaryDir& dir) {
    // QDir::Hidden adds hidden files to the listing but does not leave out the others, so the
    // leading dot is filtered for separately.
    return QDir(dir.path()).entryList(QDir::Hidden | QDir::Files).filter(QRegularExpression(QStringLiteral("^\\.")));
}

TEST_F(PageFileTest, APageRemovedOrReplacedWhileItsNewFileIsWrittenStaysSo) {
    const std::vector<std::tuple<const char*, std::function<void()>, const char*>> changes = {
        {"removed", [&] { ASSERT_EQ(::unlink(name("page.html").constData()), 0); },
         "It was removed while it was being protected"},
        {"replaced",
         [&] {
             WriteFileBytes(FDir.filePath("new.html"), "<p>theirs</p>\n");
             ASSERT_EQ(::rename(name("new.html").constData(), name("page.html").constData()), 0);
         },
         "It changed while it was being protected"},
    };
    for (const auto& [what, change, reason] : changes) {
        SCOPED_TRACE(what);
        WriteFileBytes(page(), "<p>old</p>\n");
        // Wider than 0600, so that the temporary file's private mode and the page's own mode
        // cannot be confused in the checks below.
        ASSERT_EQ(::chmod(name("page.html").constData(), 0664), 0);
        QByteArray bytes;
        struct stat read = {};
        ASSERT_EQ(ReadPageFile(page(), bytes, read), QString());
        QByteArray pageName;
        const TSiteFolderPtr folder = OpenFolderOfFile(name("page.html"), pageName);
        {
            // Prepare and commit are called one by one here so that the change can fall between
            // them. The block ends the replacement's life before the folder is searched for
            // leftovers.
            TPageReplacement replacement;
            ASSERT_EQ(replacement.prepare(folder, pageName, "<p>new</p>\n", read), QString());
            const QStringList temporary = Hidden(FDir);
            ASSERT_EQ(temporary.size(), 1);
            EXPECT_TRUE(IsTemporaryPageName(QFile::encodeName(temporary[0]))) << temporary[0].toStdString();
            struct stat st = {};
            ASSERT_EQ(::stat(name(temporary[0].toUtf8().constData()).constData(), &st), 0);
            // The mask drops the file type from st_mode and keeps the permission bits with setuid,
            // setgid and sticky.
            EXPECT_EQ(st.st_mode & 07777, 0600u) << "the owner's alone until it is in place";
            change();
            EXPECT_EQ(replacement.commit(), QLatin1String(reason));
        }
        EXPECT_EQ(Hidden(FDir), QStringList());
        // A removed page must not come back through the commit, and a replaced one must still be
        // there. The std::string makes this a comparison of characters, not of pointers.
        EXPECT_EQ(QFileInfo::exists(page()), std::string(what) == "replaced");
    }
    WriteFileBytes(page(), "<p>old</p>\n");
    ASSERT_EQ(::chmod(name("page.html").constData(), 0664), 0);
    QByteArray bytes;
    struct stat read = {};
    ASSERT_EQ(ReadPageFile(page(), bytes, read), QString());
    EXPECT_EQ(ReplacePageFile(page(), "<p>new</p>\n", read), QString());
    struct stat st = {};
    ASSERT_EQ(::stat(name("page.html").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0664u) << "the page's mode once in place";
    EXPECT_EQ(Hidden(FDir), QStringList());
}

} // namespace

namespace {

// The page as it was, once its new file is in place: emptied at once and left for the run to
// remove when nothing else holds it, else removed and left whole to whoever reads it.
TEST_F(PageFileTest, ThePageAsItWasIsEmptiedOnlyWhenNothingElseHoldsIt) {
    // In the rows, emptied is true just where there is neither an open reader nor a second name.
    const struct TCase {
        const char* what;
        bool readerOpen;
        bool secondName;
        bool emptied;
    } cases[] = {
        {"nothing else holds it", false, false, true},
        {"a reader holds it open", true, false, false},
        {"it has another name", false, true, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // 11 + 100000 = 100011 bytes, which fits the 200000 byte buffer that the reader uses
        // below.
        const QByteArray old = "<p>old</p>\n" + QByteArray("x").repeated(100000);
        WriteFileBytes(page(), old);
        ::unlink(name("twin.html").constData());
        if (c.secondName) {
            // Made before the page is read, so the link count of 2 is already part of the stat
            // data handed to prepare.
            ASSERT_EQ(::link(name("page.html").constData(), name("twin.html").constData()), 0);
        }
        QByteArray bytes;
        struct stat read = {};
        ASSERT_EQ(ReadPageFile(page(), bytes, read), QString());
        // The descriptor stays with the old file even after the commit has given its name to the
        // new one.
        const int reader = c.readerOpen ? ::open(name("page.html").constData(), O_RDONLY) : -1;
        // Declared outside the block because the emptied file must outlast the replacement object
        // and be removable afterwards.
        std::optional<TEmptiedPage> emptied;
        {
            QByteArray file;
            TPageReplacement replacement;
            ASSERT_EQ(replacement.prepare(OpenFolderOfFile(name("page.html"), file), file, "<p>new</p>\n", read),
                      QString());
            ASSERT_EQ(replacement.commit(), QString());
            emptied = replacement.emptyOld();
        }
        EXPECT_EQ(emptied.has_value(), c.emptied);
        EXPECT_EQ(ReadFileBytes(page()), "<p>new</p>\n");
        const QStringList hidden =
            QDir(FDir.path()).entryList({QStringLiteral(".page.html.*")}, QDir::Hidden | QDir::Files);
        EXPECT_EQ(hidden.size(), c.emptied ? 1 : 0) << hidden.join(' ').toStdString();
        if (emptied) {
            EXPECT_EQ(QFileInfo(FDir.filePath(hidden.value(0))).size(), 0);
            RemoveEmptiedPage(*emptied);
            EXPECT_TRUE(
                QDir(FDir.path()).entryList({QStringLiteral(".page.html.*")}, QDir::Hidden | QDir::Files).isEmpty());
        }
        if (reader >= 0) {
            char buffer[200000];
            // Emptying the old file would make this read return 0 instead of 100011.
            EXPECT_EQ(::read(reader, buffer, sizeof buffer), old.size());
            ::close(reader);
        }
        if (c.secondName) {
            // Both names lead to the same file, so emptying the page as it was would have emptied
            // the twin too.
            EXPECT_EQ(ReadFileBytes(FDir.filePath(QStringLiteral("twin.html"))), old);
        }
    }
}

} // namespace

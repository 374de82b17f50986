// Reading and replacing one page file: no link followed, no pipe waited on, no write where the
// file's own permission forbids it, and no replacement of a file that changed after it was read.
#include "site/PageFile.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class PageFileTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        WriteFileBytes(page(), "<p>old</p>\n");
    }
    QString page() const { return FDir.filePath(QStringLiteral("page.html")); }
    QByteArray name(const char* file) const { return QFile::encodeName(FDir.filePath(QLatin1String(file))); }

    QTemporaryDir FDir;
};

TEST_F(PageFileTest, ReadsARegularFileButNoLinkAndNoPipe) {
    QByteArray bytes;
    struct stat read = {};
    EXPECT_EQ(ReadPageFile(page(), bytes, read), QString());
    EXPECT_EQ(bytes, "<p>old</p>\n");
    ASSERT_EQ(::symlink(name("page.html").constData(), name("link.html").constData()), 0);
    ASSERT_EQ(::mkfifo(name("pipe.html").constData(), 0600), 0);
    for (const char* other : {"link.html", "pipe.html", "missing.html"})
        EXPECT_NE(ReadPageFile(FDir.filePath(QLatin1String(other)), bytes, read), QString()) << other;
}

TEST_F(PageFileTest, TheFilesOwnWritePermissionDecidesEvenForRoot) {
    EXPECT_EQ(PageWriteRefusal(page()), QString());
    ASSERT_EQ(::chmod(name("page.html").constData(), 0444), 0);
    EXPECT_EQ(PageWriteRefusal(page()), QStringLiteral("You have no permission to write it"));
}

TEST_F(PageFileTest, AFileThatChangedAfterItWasReadIsNotReplaced) {
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"written to", [&] { WriteFileBytes(page(), "<p>edited meanwhile</p>\n"); }},
        {"replaced",
         [&] {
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
        const QByteArray now = ReadFileBytes(page());
        EXPECT_EQ(ReplacePageFile(page(), "<p>new</p>\n", read),
                  QStringLiteral("It changed while it was being protected"));
        EXPECT_EQ(ReadFileBytes(page()), now);
    }
    QByteArray bytes;
    struct stat read = {};
    ASSERT_EQ(ReadPageFile(page(), bytes, read), QString());
    EXPECT_EQ(ReplacePageFile(page(), "<p>new</p>\n", read), QString());
    EXPECT_EQ(ReadFileBytes(page()), "<p>new</p>\n");
}

} // namespace

#include "main/DecoderFile.h"
#include "main/ScriptTexts.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class DecoderFileTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return FDir.filePath(name); }
    QString target() const { return path(QStringLiteral("decode.js")); }
    QStringList entries() const {
        return QDir(FDir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    QTemporaryDir FDir;
};

// Runs the write in a child process, so that limits and locks set there stay there.
template <typename Setup> bool WriteInChild(const QString& fileName, Setup setup) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        setup();
        ::_exit(WriteDecoderFile(fileName) ? 1 : 0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    return WEXITSTATUS(status) == 1;
}

} // namespace

TEST(DecoderFileName, AddsOneDelimiterAndNoneToAnEmptyDirectory) {
    EXPECT_EQ(DecoderFileName(QString()), QStringLiteral("decode.js"));
    EXPECT_EQ(DecoderFileName(QStringLiteral("/srv/www")), QStringLiteral("/srv/www/decode.js"));
    EXPECT_EQ(DecoderFileName(QStringLiteral("/srv/www/")), QStringLiteral("/srv/www/decode.js"));
    EXPECT_EQ(DecoderFileName(QStringLiteral("site")), QStringLiteral("site/decode.js"));
}

TEST_F(DecoderFileTest, WritesExactlyTheDecoderBytes) {
    ASSERT_TRUE(WriteDecoderFile(target()));
    const QByteArray bytes = ReadFileBytes(target());
    EXPECT_EQ(bytes, DecoderFileText().toLatin1());
    EXPECT_EQ(bytes.size(), DecoderFileText().size());
    EXPECT_TRUE(bytes.startsWith("// Orvanel\r"));
    EXPECT_TRUE(bytes.endsWith("\r  }"));
    EXPECT_FALSE(bytes.contains('\n'));
}

TEST_F(DecoderFileTest, OverwritesALongerExistingFile) {
    WriteFileBytes(target(), QByteArray(5000, 'x'));
    ASSERT_TRUE(WriteDecoderFile(target()));
    EXPECT_EQ(ReadFileBytes(target()), DecoderFileText().toLatin1());
}

TEST_F(DecoderFileTest, EmptyDirectoryWritesIntoTheCurrentDirectory) {
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(FDir.path()));
    const bool written = WriteDecoderFile(DecoderFileName(QString()));
    QDir::setCurrent(before);
    EXPECT_TRUE(written);
    EXPECT_EQ(ReadFileBytes(target()), DecoderFileText().toLatin1());
}

TEST_F(DecoderFileTest, UnreachableDirectoryFailsAndLeavesNothing) {
    WriteFileBytes(path(QStringLiteral("plain")), "file");
    const QStringList before = entries();
    for (const QString& dir : {path(QStringLiteral("missing")), path(QStringLiteral("plain"))}) {
        SCOPED_TRACE(dir.toStdString());
        EXPECT_FALSE(WriteDecoderFile(DecoderFileName(dir)));
        EXPECT_FALSE(QFileInfo::exists(DecoderFileName(dir)));
    }
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("missing"))));
    EXPECT_EQ(entries(), before);
}

TEST_F(DecoderFileTest, DirectoryNamedLikeTheFileFailsAndStays) {
    ASSERT_TRUE(QDir(FDir.path()).mkdir(QStringLiteral("decode.js")));
    EXPECT_FALSE(WriteDecoderFile(target()));
    EXPECT_TRUE(QFileInfo(target()).isDir());
}

TEST_F(DecoderFileTest, FileLockedByOthersFailsAndKeepsItsContent) {
    WriteFileBytes(target(), "held by another");
    {
        // A whole-file lock through another open file description.
        const int fd = ::open(QFile::encodeName(target()).constData(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, LOCK_EX), 0);
        EXPECT_FALSE(WriteDecoderFile(target()));
        ::close(fd);
        EXPECT_EQ(ReadFileBytes(target()), QByteArray("held by another"));
    }
    {
        // A record lock held by another process.
        int ready[2], release[2];
        ASSERT_EQ(::pipe(ready), 0);
        ASSERT_EQ(::pipe(release), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int fd = ::open(QFile::encodeName(target()).constData(), O_RDWR);
            struct flock lock = {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            const char ok = (fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0) ? '1' : '0';
            (void)!::write(ready[1], &ok, 1);
            char done;
            (void)!::read(release[0], &done, 1);
            ::_exit(0);
        }
        char ok = 0;
        ASSERT_EQ(::read(ready[0], &ok, 1), 1);
        EXPECT_EQ(ok, '1');
        EXPECT_FALSE(WriteDecoderFile(target()));
        (void)!::write(release[1], "x", 1);
        ::waitpid(pid, nullptr, 0);
        for (int fd : {ready[0], ready[1], release[0], release[1]})
            ::close(fd);
        EXPECT_EQ(ReadFileBytes(target()), QByteArray("held by another"));
    }
    EXPECT_TRUE(WriteDecoderFile(target())) << "the locks are gone";
}

TEST_F(DecoderFileTest, ShortWriteToAFullDeviceFailsAndLeavesNoFile) {
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "/dev/full is not available";
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), target()));
    EXPECT_FALSE(WriteDecoderFile(target()));
    EXPECT_FALSE(QFileInfo(target()).isSymLink());
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(DecoderFileTest, WriteCutOffByTheFileSizeLimitFailsAndLeavesNoFile) {
    const bool written = WriteInChild(target(), [] {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 100;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    EXPECT_FALSE(written);
    EXPECT_TRUE(entries().isEmpty());
}

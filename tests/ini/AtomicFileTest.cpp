/*
 * Tests that WriteFileAtomically either replaces a file completely or leaves the old one whole.
 * The writer makes its system calls through a table shared by the whole process, and the tests
 * swap single entries of it to make one step fail, then compare the error text, the file's bytes
 * and the names left in the folder. ScopedCalls must exist before an entry is swapped, since it
 * saves the table and restores it at the end of the scope. Other tests use the real calls to check
 * modes, owners, symbolic links and targets that cannot be replaced.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "ini/AtomicFile.h"
#include "support/Printers.h"
#include "support/TestEnv.h"
#include "util/Errors.h"

namespace {

// Both contents are 45 bytes long and differ in one digit, so the bytes have to be compared; the
// size would not tell old from new.
const QByteArray OldBytes("[Config]\r\nWidth=20\r\n\r\n[Keep]\r\nForeign=yes\r\n\r\n");
const QByteArray NewBytes("[Config]\r\nWidth=30\r\n\r\n[Keep]\r\nForeign=yes\r\n\r\n");

// Puts the real system calls back when the test is done with its replacements.
class ScopedCalls {
public:
    ~ScopedCalls() { AtomicFileSystemCalls() = FSaved; }
    // Returns the shared table itself, not the saved copy, so a change made through this object
    // takes effect in the writer at once.
    AtomicFileCalls& operator*() const { return AtomicFileSystemCalls(); }
    AtomicFileCalls* operator->() const { return &AtomicFileSystemCalls(); }

private:
    // A copy by value, taken when the object is constructed. Created after a replacement, it would
    // save the replacement and put that back.
    AtomicFileCalls FSaved = AtomicFileSystemCalls();
};

// Uses lstat, so for a symbolic link it describes the link and not its target. On failure it
// records a test failure and returns a zeroed structure.
struct stat StatOf(const QString& path) {
    struct stat st = {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st;
}

class AtomicFileTest : public testing::Test {
protected:
    QTemporaryDir FDir;
    QString path(const QString& name = "Zandrel.ini") const { return FDir.filePath(name); }
    // Every name in the folder, hidden ones too, in byte order.
    QStringList entries(const QString& folder = QString()) const {
        // An empty folder name stands for the test's own temporary folder.
        const QDir dir(folder.isEmpty() ? FDir.path() : folder);
        // Hidden is needed to see a leftover temporary file whose name begins with a dot, and
        // System to list pipes and links that lead nowhere.
        QStringList names = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    }
    // The reason of the error the write raises; empty when it raised none.
    static QString ErrorOf(const QString& fileName, const QByteArray& bytes) {
        // Just ZandrelError is turned into text; an exception of another type escapes and fails
        // the test.
        try {
            WriteFileAtomically(fileName, bytes);
        } catch (const ZandrelError& e) {
            return e.message();
        }
        return QString();
    }
};

// Makes one step fail with the given error code.
using Injection = std::function<void(AtomicFileCalls&, int error)>;

// Builds a replacement that does nothing but set errno and return -1, as a failing system call
// does. The argument types cannot be deduced and must be spelled out to match the signature of the
// replaced entry.
template <typename... Args> auto FailWith(int error) {
    return [error](Args...) {
        errno = error;
        return -1;
    };
}

// One failure to inject: the step, the error code it reports and the name used for the test.
struct StepFailure {
    const char* name;
    Injection inject;
    int error;
    bool rootOnly = false; // the owner is set only where the writer may give the file away
};

// GoogleTest finds this by the argument's type and prints the name instead of the raw bytes of the
// structure.
void PrintTo(const StepFailure& c, std::ostream* os) {
    *os << c.name;
}

const Injection FailOpen = [](AtomicFileCalls& c, int e) { c.openTemporary = FailWith<const char*, int, mode_t>(e); };
// The disk fills after a part of the content.
const Injection FailWrite = [](AtomicFileCalls& c, int e) {
    // The first call really writes half of what it is given, later ones fail. If all 45 bytes come
    // in one call, 22 reach the temporary file before the error, so a partly written file has to
    // be cleaned up. The flag lives in the lambda, which is why it is mutable.
    c.write = [e, written = false](int fd, const void* data, size_t size) mutable -> ssize_t {
        if (written) {
            errno = e;
            return -1;
        }
        written = true;
        return ::write(fd, data, size / 2);
    };
};
const Injection FailChown = [](AtomicFileCalls& c, int e) { c.fchown = FailWith<int, uid_t, gid_t>(e); };
const Injection FailChmod = [](AtomicFileCalls& c, int e) { c.fchmod = FailWith<int, mode_t>(e); };
const Injection FailSync = [](AtomicFileCalls& c, int e) { c.syncFile = FailWith<int>(e); };
// The descriptor is gone after a failing close, as with the real call.
const Injection FailClose = [](AtomicFileCalls& c, int e) {
    c.close = [e](int fd) {
        ::close(fd);
        // Set after the real close, which may change errno itself.
        errno = e;
        return -1;
    };
};
const Injection FailRename = [](AtomicFileCalls& c, int e) { c.rename = FailWith<const char*, const char*>(e); };

class AtomicFileStepTest : public AtomicFileTest, public testing::WithParamInterface<StepFailure> {};

TEST_P(AtomicFileStepTest, AFailureBeforeTheRenameLeavesTheOldFileWholeAndNamesTheReason) {
    WriteFileBytes(path(), OldBytes);
    // The owner is set only where it differs from the writer's.
    if (::geteuid() == 0) {
        // When root writes a file of its own, the owner already matches and the step that sets it
        // is not reached. Giving the old file to another user and group makes the chown case take
        // effect.
        ASSERT_EQ(::chown(QFile::encodeName(path()).constData(), 65534, 65534), 0);
    } else if (GetParam().rootOnly) {
        GTEST_SKIP() << "the owner is given back only when running as root";
    }

    // Created after the old file is in place and before the injection, so the preparation uses the
    // real calls and the table is restored even when an expectation fails.
    ScopedCalls calls;
    GetParam().inject(*calls, GetParam().error);
    // The message must be the system's text for exactly the injected code, not for an error met
    // later while cleaning up.
    EXPECT_EQ(ErrorOf(path(), NewBytes), qt_error_string(GetParam().error));
    EXPECT_EQ(ReadFileBytes(path()), OldBytes);
    EXPECT_EQ(entries(), QStringList{"Zandrel.ini"}) << "a temporary file was left behind";
}

// The case names become part of the test names, so they may hold just letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Steps, AtomicFileStepTest,
    testing::Values(StepFailure{"createNoSpace", FailOpen, ENOSPC}, StepFailure{"createDenied", FailOpen, EACCES},
                    StepFailure{"writeNoSpace", FailWrite, ENOSPC}, StepFailure{"writeIo", FailWrite, EIO},
                    StepFailure{"chownIo", FailChown, EIO, true}, StepFailure{"chmodIo", FailChmod, EIO},
                    StepFailure{"syncNoSpace", FailSync, ENOSPC}, StepFailure{"syncIo", FailSync, EIO},
                    StepFailure{"closeNoSpace", FailClose, ENOSPC}, StepFailure{"closeIo", FailClose, EIO},
                    StepFailure{"renameNoSpace", FailRename, ENOSPC}, StepFailure{"renameIo", FailRename, EIO}),
    [](const testing::TestParamInfo<StepFailure>& info) { return std::string(info.param.name); });

// Once the rename is done the new content is in place, so a failure here can no longer keep the
// old file. What remains is whether the caller hears of it: EIO is reported, while EINVAL from the
// sync and EACCES from opening the folder mean that it cannot be synced here and are passed over.
TEST_F(AtomicFileTest, AFailingFolderSyncAfterTheRenameIsReportedUnlessTheFolderCannotBeSynced) {
    struct Case {
        const char* name;
        Injection inject;
        int error;
        bool reported;
    };
    const Case cases[] = {
        {"syncIo", [](AtomicFileCalls& c, int e) { c.syncFolder = FailWith<int>(e); }, EIO, true},
        {"syncUnsupported", [](AtomicFileCalls& c, int e) { c.syncFolder = FailWith<int>(e); }, EINVAL, false},
        {"openIo", [](AtomicFileCalls& c, int e) { c.openFolder = FailWith<const char*, int>(e); }, EIO, true},
        {"openDenied", [](AtomicFileCalls& c, int e) { c.openFolder = FailWith<const char*, int>(e); }, EACCES, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(path(), OldBytes);
        // Declared inside the loop so that the real calls are back before the next case replaces
        // another entry.
        ScopedCalls calls;
        c.inject(*calls, c.error);
        EXPECT_EQ(ErrorOf(path(), NewBytes), c.reported ? qt_error_string(c.error) : QString());
        EXPECT_EQ(ReadFileBytes(path()), NewBytes); // already in place
        EXPECT_EQ(entries(), QStringList{"Zandrel.ini"});
    }
}

TEST_F(AtomicFileTest, ShortAndInterruptedWritesAreCarriedOn) {
    WriteFileBytes(path(), OldBytes);
    ScopedCalls calls;
    // The flag is flipped before it is read, so the first call fails with EINTR, the second
    // writes, the third fails again. A successful call takes at most three bytes, so the 45 bytes
    // need at least 15 of them, and the writer must advance by the count returned and not by the
    // count requested.
    calls->write = [interrupt = true](int fd, const void* data, size_t size) mutable -> ssize_t {
        interrupt = !interrupt;
        if (!interrupt) {
            errno = EINTR;
            return -1;
        }
        return ::write(fd, data, std::min<size_t>(size, 3));
    };
    EXPECT_EQ(ErrorOf(path(), NewBytes), QString());
    EXPECT_EQ(ReadFileBytes(path()), NewBytes);
}

TEST_F(AtomicFileTest, TheReplacedFileKeepsItsModeAndOwner) {
    WriteFileBytes(path(), OldBytes);
    const QByteArray name = QFile::encodeName(path());
    // Mode 0444 allows no writing to the file itself. The replacement must still succeed, as a
    // rename needs write permission on the folder and not on the old file.
    ASSERT_EQ(::chmod(name.constData(), 0444), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(name.constData(), 65534, 65534), 0);
    }
    const struct stat before = StatOf(path());

    EXPECT_EQ(ErrorOf(path(), NewBytes), QString());
    EXPECT_EQ(ReadFileBytes(path()), NewBytes);
    const struct stat after = StatOf(path());
    // The temporary file exists beside the old one until the rename, so the two cannot share an
    // inode number; an equal number would mean that the old file was overwritten.
    EXPECT_NE(after.st_ino, before.st_ino) << "not replaced but written in place";
    EXPECT_EQ(after.st_mode & 07777, 0444u);
    // The mode and content are checked by now; the skip leaves out just the owner, which an
    // ordinary user cannot give away.
    if (!root)
        GTEST_SKIP() << "the owner is kept only when running as root";
    EXPECT_EQ(after.st_uid, 65534u);
    EXPECT_EQ(after.st_gid, 65534u);
}

TEST_F(AtomicFileTest, ANewFileGetsTheModeOfTheUmask) {
    // The umask belongs to the whole process, so it is put back right after the write, before
    // anything is checked. A new file starts from 0666, and 0666 without the bits of 027 gives
    // 0640.
    const mode_t oldMask = ::umask(027);
    const QString error = ErrorOf(path("new.ini"), NewBytes);
    ::umask(oldMask);
    EXPECT_EQ(error, QString());
    EXPECT_EQ(ReadFileBytes(path("new.ini")), NewBytes);
    EXPECT_EQ(StatOf(path("new.ini")).st_mode & 07777, 0640u);
    EXPECT_EQ(entries(), QStringList{"new.ini"});
}

TEST_F(AtomicFileTest, AChainOfLinksUpdatesItsTargetAndTheLinksStay) {
    ASSERT_TRUE(QDir(FDir.path()).mkdir("real"));
    ASSERT_TRUE(QDir(FDir.path()).mkdir("links"));
    WriteFileBytes(path("real/Zandrel.ini"), OldBytes);
    // A relative link to an absolute one, as a user's dotfile manager may leave them.
    ASSERT_TRUE(QFile::link(path("real/Zandrel.ini"), path("links/absolute.ini")));
    // A relative target counts from the folder that holds the link, not from the working
    // directory, so this leads to links/absolute.ini and from there to real/Zandrel.ini.
    ASSERT_EQ(::symlink("absolute.ini", QFile::encodeName(path("links/Zandrel.ini")).constData()), 0);

    EXPECT_EQ(ErrorOf(path("links/Zandrel.ini"), NewBytes), QString());
    EXPECT_EQ(ReadFileBytes(path("real/Zandrel.ini")), NewBytes);
    // StatOf does not follow links, so this fails if the rename replaced the link by a regular
    // file.
    EXPECT_TRUE(S_ISLNK(StatOf(path("links/Zandrel.ini")).st_mode));
    EXPECT_TRUE(S_ISLNK(StatOf(path("links/absolute.ini")).st_mode));
    EXPECT_EQ(entries(path("links")), (QStringList{"Zandrel.ini", "absolute.ini"})); // no temporary file
    EXPECT_EQ(entries(path("real")), QStringList{"Zandrel.ini"});

    // A link whose target is missing creates the target.
    ASSERT_EQ(::symlink("real/missing.ini", QFile::encodeName(path("dangling.ini")).constData()), 0);
    // The link leads nowhere yet, but its folder "real" exists, so the new file must appear there
    // and the link must stay.
    EXPECT_EQ(ErrorOf(path("dangling.ini"), NewBytes), QString());
    EXPECT_EQ(ReadFileBytes(path("real/missing.ini")), NewBytes);
    EXPECT_TRUE(S_ISLNK(StatOf(path("dangling.ini")).st_mode));
}

TEST_F(AtomicFileTest, WhatCannotBeReplacedRaisesTheReasonAndStaysAsItWas) {
    // Opening a pipe for writing blocks until a reader comes, so the writer has to recognise the
    // file type instead of trying to write.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe")).constData(), 0600), 0);
    ASSERT_EQ(::symlink("pipe", QFile::encodeName(path("to-pipe.ini")).constData()), 0);
    // A link to itself can never be resolved, which the system reports as ELOOP.
    ASSERT_EQ(::symlink("loop.ini", QFile::encodeName(path("loop.ini")).constData()), 0);
    ASSERT_TRUE(QDir(FDir.path()).mkdir("folder.ini"));
    // The last two cases fail on the folder part of the path: "missing" does not exist and must
    // not be created, and "pipe" exists but is no folder, which gives ENOTDIR.
    const struct {
        const char* name;
        QString reason;
    } cases[] = {
        {"to-pipe.ini", "it is not a regular file"},    {"loop.ini", qt_error_string(ELOOP)},
        {"folder.ini", qt_error_string(EISDIR)},        {"missing/Zandrel.ini", qt_error_string(ENOENT)},
        {"pipe/Zandrel.ini", qt_error_string(ENOTDIR)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ErrorOf(path(c.name), NewBytes), c.reason);
    }
    EXPECT_TRUE(S_ISFIFO(StatOf(path("pipe")).st_mode));
    // The same four names as before the attempts, so no case left a temporary file or created the
    // missing folder.
    EXPECT_EQ(entries(), (QStringList{"folder.ini", "loop.ini", "pipe", "to-pipe.ini"}));
    // An empty file name is reported like a path that does not exist.
    EXPECT_EQ(ErrorOf(QString(), NewBytes), qt_error_string(ENOENT));
}

} // namespace

/*
 * Checks how the decoder text is written into decode.js in a folder: which bytes arrive, which
 * mode the file keeps, and what is reported when the write is refused. The fixture gives a test
 * its own temporary folder, and most tests compare the folder before and after the write, because
 * a refused write must leave the old content and no extra file. Conditions that would harm the
 * test process itself, such as a lower file size limit or a switch to another user, are set in a
 * forked child that sends the reason back through a pipe. Tests whose surroundings cannot be
 * built, for want of root or of a small file system, skip themselves.
 */
#include "main/DecoderFile.h"
#include "main/ScriptTexts.h"

#include "support/FullFileSystem.h"
#include "support/TestEnv.h"
#include "util/SystemError.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <iostream>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Latin-1 gives one byte for each UTF-16 unit, which is why the byte count can be compared with
// the length of the text.
const QByteArray Decoder = DecoderFileText().toLatin1();

// GoogleTest builds a new fixture object for each test, so FDir starts empty, and its destructor
// removes the folder with what is left in it.
class DecoderFileTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return FDir.filePath(name); }
    QString target() const { return path(QStringLiteral("decode.js")); }
    // Hidden and System are needed to see leftovers: without them a temporary file with a leading
    // dot, a pipe or a dangling link would not be listed.
    QStringList entries() const {
        return QDir(FDir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    TFileWriteResult write() const { return WriteDecoderFile(FDir.path()); }

    QTemporaryDir FDir;
};

// lstat does not follow a link, so the mode is that of the name itself. The mask drops the file
// type and keeps the permission, set-id and sticky bits. A missing file gives 0, since st starts
// zeroed.
mode_t ModeOf(const QString& path) {
    struct stat st = {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

// Runs the write in a child process, so that limits, locks and users set there stay there; the
// reason comes back through a pipe ("" on success).
template <typename Setup> QString WriteInChild(const QString& folder, Setup setup) {
    int channel[2];
    if (::pipe(channel) != 0)
        return QStringLiteral("no pipe");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(channel[0]);
        // A failed setup is sent as a reason of its own, so it cannot pass for a successful write.
        // The child must leave through _exit: if it returned, it would carry on with the test, and
        // its copy of the fixture would delete the folder that the parent still uses.
        const QByteArray reason = setup() ? WriteDecoderFile(folder).reason.toUtf8() : QByteArray("setup failed");
        (void)!::write(channel[1], reason.constData(), size_t(reason.size()));
        ::_exit(0);
    }
    ::close(channel[1]);
    // The parent has closed its own writing end by now. Otherwise the loop would never see the end
    // of the pipe and would wait forever.
    QByteArray reason;
    char buffer[256];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        reason.append(buffer, got);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by a signal sends nothing, and an empty reason looks like success. This check
    // tells the two apart.
    EXPECT_TRUE(WIFEXITED(status));
    return QString::fromUtf8(reason);
}

// The group has to change first, because after setuid the process no longer has the right to
// change its group.
bool BecomeNobody() {
    return ::setgid(65534) == 0 && ::setuid(65534) == 0;
}

} // namespace

TEST(DecoderFileName, AddsOneDelimiterAndNoneToAnEmptyDirectory) {
    EXPECT_EQ(DecoderFileName(QString()), QStringLiteral("decode.js"));
    EXPECT_EQ(DecoderFileName(QStringLiteral("/srv/www")), QStringLiteral("/srv/www/decode.js"));
    EXPECT_EQ(DecoderFileName(QStringLiteral("/srv/www/")), QStringLiteral("/srv/www/decode.js"));
    EXPECT_EQ(DecoderFileName(QStringLiteral("site")), QStringLiteral("site/decode.js"));
}

TEST_F(DecoderFileTest, WritesExactlyTheDecoderBytes) {
    const TFileWriteResult result = write();
    ASSERT_TRUE(result.ok()) << result.reason.toStdString();
    EXPECT_EQ(result.fileName, target());
    const QByteArray bytes = ReadFileBytes(target());
    EXPECT_EQ(bytes, Decoder);
    EXPECT_EQ(bytes.size(), DecoderFileText().size());
    // CR is the only line separator and the text has no final line end, so a conversion of line
    // ends on the way to the disk would show here.
    EXPECT_TRUE(bytes.startsWith("// Orvanel\r"));
    EXPECT_TRUE(bytes.endsWith("\r  }"));
    EXPECT_FALSE(bytes.contains('\n'));
    EXPECT_EQ(entries(), QStringList{"decode.js"}) << "no temporary file stays";
}

TEST_F(DecoderFileTest, ReplacesALongerFileAndKeepsItsMode) {
    // The old file is longer than the new text, so a tail left behind would show in the
    // comparison. Mode 0604 is one that a newly made file would hardly get by itself: 0666 under
    // the common umask 022 gives 0644.
    WriteFileBytes(target(), QByteArray(5000, 'x'));
    ASSERT_EQ(::chmod(QFile::encodeName(target()).constData(), 0604), 0);
    ASSERT_TRUE(write().ok());
    EXPECT_EQ(ReadFileBytes(target()), Decoder);
    EXPECT_EQ(ModeOf(target()), mode_t(0604));
}

TEST_F(DecoderFileTest, OtherFileNamesGoIntoTheFolderToo) {
    // The folder is given with a trailing slash, and the reported name must still hold just one.
    const TFileWriteResult result = WriteFileIntoFolder(FDir.path() + "/", "zandrel.js", "bytes");
    ASSERT_TRUE(result.ok()) << result.reason.toStdString();
    EXPECT_EQ(result.fileName, path("zandrel.js"));
    EXPECT_EQ(ReadFileBytes(path("zandrel.js")), "bytes");
}

TEST_F(DecoderFileTest, EmptyDirectoryWritesIntoTheCurrentDirectory) {
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(FDir.path()));
    const TFileWriteResult result = WriteDecoderFile(QString());
    // The current directory belongs to the whole process, so it is restored before the checks. The
    // relative name "decode.js" is then compared as text, and the file itself is read through its
    // full path.
    QDir::setCurrent(before);
    EXPECT_TRUE(result.ok()) << result.reason.toStdString();
    EXPECT_EQ(result.fileName, QStringLiteral("decode.js"));
    EXPECT_EQ(ReadFileBytes(target()), Decoder);
    EXPECT_EQ(entries(), QStringList{"decode.js"});
}

namespace {

// Something in the way of the file, what the refusal says, and the name's state afterwards.
struct RefusalCase {
    const char* name;
    std::function<QString(const QString& folder)> build; // the folder to write into; empty to skip
    // A function rather than a string, so the system's error text is fetched when the test runs
    // and not while the static table is being built.
    std::function<QString()> reason;
};

// GoogleTest finds this function by argument-dependent lookup and prints the name of the case
// instead of the raw bytes of the struct.
void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.name;
}

QString Victim(const QString& folder) {
    WriteFileBytes(folder + "/victim.txt", "notes");
    return folder + "/victim.txt";
}

// The links show in different ways whether they were followed: "victim.txt" would lose its notes,
// "nowhere" would appear in the folder, and /dev/full would answer with a disk-full error instead
// of the link message. The pipe has no reader, so a plain open for writing would hang.
const RefusalCase RefusalCases[] = {
    {"MissingFolder", [](const QString& f) { return f + "/missing"; }, [] { return SystemErrorText(ENOENT); }},
    {"FolderIsAFile",
     [](const QString& f) {
         WriteFileBytes(f + "/plain", "file");
         return f + "/plain";
     },
     [] { return SystemErrorText(ENOTDIR); }},
    {"FolderNamedLikeTheFile", [](const QString& f) { return QDir(f).mkdir("decode.js") ? f : QString(); },
     [] { return SystemErrorText(EISDIR); }},
    {"LinkToAnotherFile", [](const QString& f) { return QFile::link(Victim(f), f + "/decode.js") ? f : QString(); },
     [] { return QStringLiteral("It is a symbolic link"); }},
    {"DanglingLink", [](const QString& f) { return QFile::link(f + "/nowhere", f + "/decode.js") ? f : QString(); },
     [] { return QStringLiteral("It is a symbolic link"); }},
    {"LinkToAFullDevice", [](const QString& f) { return QFile::link("/dev/full", f + "/decode.js") ? f : QString(); },
     [] { return QStringLiteral("It is a symbolic link"); }},
    {"PipeWithoutAReader",
     [](const QString& f) { return ::mkfifo(QFile::encodeName(f + "/decode.js").constData(), 0666) == 0 ? f : ""; },
     [] { return QStringLiteral("It is not a regular file"); }},
    {"Device",
     [](const QString& f) {
         const QByteArray node = QFile::encodeName(f + "/decode.js");
         // Making a device node needs privileges. Without them the empty result makes the test
         // skip.
         return ::mknod(node.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0 ? f : QString();
     },
     [] { return QStringLiteral("It is not a regular file"); }},
    {"NulInTheFolderName", [](const QString& f) { return f + QChar(0) + "x"; },
     [] { return QStringLiteral("The name holds a NUL character"); }},
};

class DecoderFileRefusals : public DecoderFileTest, public ::testing::WithParamInterface<RefusalCase> {};

// What lies at a name, as lstat sees it: kind, target of a link, content of a file.
QString Describe(const QString& path) {
    // The link test has to come first, because exists() and isDir() look at the target: a dangling
    // link would otherwise count as "nothing" and a link to a folder as "folder".
    const QFileInfo info(path);
    if (info.isSymLink())
        return "link to " + info.symLinkTarget();
    if (info.isDir())
        return "folder";
    // Pipes and devices are sorted out before the content is read, since opening a pipe without a
    // writer would block.
    if (info.exists() && !info.isFile())
        return "special";
    return info.exists() ? "file " + QString::fromLatin1(ReadFileBytes(path)) : "nothing";
}

} // namespace

TEST_P(DecoderFileRefusals, SaysWhyAndLeavesEverythingAsItWas) {
    const QString folder = GetParam().build(FDir.path());
    if (folder.isEmpty())
        GTEST_SKIP() << "the fixture cannot be made here";
    // Both snapshots are taken after build() has put the obstacle in place, so the obstacle itself
    // is part of the state that has to survive.
    const QStringList before = entries();
    const QString beforeTarget = Describe(target());
    const TFileWriteResult result = WriteDecoderFile(folder);
    EXPECT_EQ(result.reason, GetParam().reason());
    // The file name is filled in on failure as well, so that a message can name the file.
    EXPECT_EQ(result.fileName, DecoderFileName(folder));
    EXPECT_EQ(entries(), before);
    EXPECT_EQ(Describe(target()), beforeTarget);
    // Only the case that links to another file makes victim.txt.
    if (QFileInfo::exists(path("victim.txt"))) {
        EXPECT_EQ(ReadFileBytes(path("victim.txt")), "notes");
    }
}

INSTANTIATE_TEST_SUITE_P(InTheWay, DecoderFileRefusals, ::testing::ValuesIn(RefusalCases),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and they must be unique, so a new row needs a name without
                             // spaces.
                             return std::string(info.param.name);
                         });

TEST_F(DecoderFileTest, FileLockedByOthersFailsAndKeepsItsContent) {
    const QString inUse = QStringLiteral("It is in use by another program");
    WriteFileBytes(target(), "held by another");
    {
        // A whole-file lock through another open file description.
        const int fd = ::open(QFile::encodeName(target()).constData(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        // A flock lock belongs to the open file description and not to the process, so it also
        // conflicts with a second open in this same process.
        ASSERT_EQ(::flock(fd, LOCK_EX), 0);
        EXPECT_EQ(write().reason, inUse);
        ::close(fd);
        EXPECT_EQ(ReadFileBytes(target()), QByteArray("held by another"));
    }
    {
        // A record lock held by another process.
        int ready[2], release[2];
        ASSERT_EQ(::pipe(ready), 0);
        ASSERT_EQ(::pipe(release), 0);
        // Record locks belong to a process, and a process never conflicts with its own, so another
        // process has to hold this one.
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int fd = ::open(QFile::encodeName(target()).constData(), O_RDWR);
            // The zeroed start and length make the lock cover the whole file, however long it
            // grows.
            struct flock lock = {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            const char ok = (fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0) ? '1' : '0';
            (void)!::write(ready[1], &ok, 1);
            // The child waits here with the lock held until the parent has tried its write. Its
            // exit then drops the lock.
            char done;
            (void)!::read(release[0], &done, 1);
            ::_exit(0);
        }
        char ok = 0;
        // Waiting for the child's byte makes sure that the lock is in place before the write is
        // tried.
        ASSERT_EQ(::read(ready[0], &ok, 1), 1);
        EXPECT_EQ(ok, '1');
        EXPECT_EQ(write().reason, inUse);
        (void)!::write(release[1], "x", 1);
        ::waitpid(pid, nullptr, 0);
        for (int fd : {ready[0], ready[1], release[0], release[1]})
            ::close(fd);
        EXPECT_EQ(ReadFileBytes(target()), QByteArray("held by another"));
    }
    // The same call now succeeds, which shows that the locks and nothing else caused the two
    // refusals.
    EXPECT_TRUE(write().ok()) << "the locks are gone";
}

// Root may write anywhere, so the cases run as "nobody": a folder of root's without write
// permission, and a file of root's in a folder that nobody may write.
TEST_F(DecoderFileTest, NoPermissionSaysSoAndChangesNothing) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to switch to an unprivileged user";
    ASSERT_TRUE(QDir(FDir.path()).mkdir("closed"));
    ASSERT_TRUE(QDir(FDir.path()).mkdir("open"));
    // QTemporaryDir makes a folder that only its owner may enter. Without this step "nobody" would
    // be stopped there, and the two folders inside would not be tested at all.
    ASSERT_EQ(::chmod(QFile::encodeName(FDir.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path("closed")).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path("open")).constData(), 0777), 0);
    // In a folder open to everyone "nobody" could replace the file by a rename, although its mode
    // 0644 forbids writing to it. The expected refusal shows that the file's own permission is
    // respected.
    WriteFileBytes(path("open/decode.js"), "root's");
    ASSERT_EQ(::chmod(QFile::encodeName(path("open/decode.js")).constData(), 0644), 0);

    for (const char* folder : {"closed", "open"}) {
        SCOPED_TRACE(folder);
        EXPECT_EQ(WriteInChild(path(folder), BecomeNobody), SystemErrorText(EACCES));
    }
    EXPECT_TRUE(QDir(path("closed")).isEmpty());
    EXPECT_EQ(QDir(path("open")).entryList(QDir::Files | QDir::Hidden), QStringList{"decode.js"});
    EXPECT_EQ(ReadFileBytes(path("open/decode.js")), "root's");
}

namespace {

struct InPlaceCase {
    const char* name;
    mode_t folderMode;
    bool filesOwner; // the writer owns the old file, else root does
    mode_t fileMode;
    std::function<QString()> reason; // empty: written in place
};

// The inode tells a file written in place from one replaced by a rename: the name stays the same
// in both cases, but a replacement brings a new inode.
ino_t InodeOf(const QString& path) {
    struct stat st = {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_ino;
}

} // namespace

// A folder that refuses a new file, with a decode.js that the writer may write (a shared web root):
// the old file takes the bytes itself. Root may write anywhere, so root's run writes as "nobody".
TEST_F(DecoderFileTest, AFolderThatRefusesANewFileGetsTheOldFileWrittenInPlace) {
    const bool root = ::geteuid() == 0;
    // In the first row no new file can be made, but the old one is writable. In the sticky folder
    // a new file can be made, but it cannot be renamed over a file of another user. The third row
    // leaves neither way open, so the old content must remain.
    const InPlaceCase cases[] = {
        {"folder not writable", 0555, true, 0640, [] { return QString(); }},
        {"sticky folder, someone else's file", 01777, false, 0666, [] { return QString(); }},
        {"folder not writable, file not either", 0555, false, 0644, [] { return SystemErrorText(EACCES); }},
    };
    ASSERT_EQ(::chmod(QFile::encodeName(FDir.path()).constData(), 0755), 0);
    for (const InPlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without root only the first row runs, with the current user as both owner and writer.
        if (!c.filesOwner && !root) {
            std::cout << "skipped " << c.name << ": a file of another user needs root to make\n";
            continue;
        }
        const QString folder = path(c.name);
        const QString file = folder + "/decode.js";
        ASSERT_TRUE(QDir().mkdir(folder));
        const QByteArray old = "old " + QByteArray(5000, 'x');
        WriteFileBytes(file, old);
        const QByteArray name = QFile::encodeName(file);
        if (root && c.filesOwner) {
            ASSERT_EQ(::chown(name.constData(), 65534, 65534), 0);
        }
        ASSERT_EQ(::chmod(name.constData(), c.fileMode), 0);
        // The folder's mode is set last, because under 0555 an ordinary user could no longer
        // create decode.js in it. After the checks it goes back to 0755, so that the temporary
        // folder can be removed.
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.folderMode), 0);
        const ino_t inode = InodeOf(file);

        // A run as root gives up its rights in the child, since root would pass the permission
        // checks. Any other user writes as it is.
        const QString reason = WriteInChild(folder, [root] { return !root || BecomeNobody(); });
        EXPECT_EQ(reason, c.reason());
        EXPECT_EQ(ReadFileBytes(file), c.reason().isEmpty() ? Decoder : old);
        EXPECT_EQ(InodeOf(file), inode) << "the same file";
        EXPECT_EQ(ModeOf(file), c.fileMode);
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"decode.js"});
        ::chmod(QFile::encodeName(folder).constData(), 0755);
    }
}

// Where the old file is written in place, a link, a pipe or a held file is still refused, and a
// new file still cannot be made.
TEST_F(DecoderFileTest, AFolderThatRefusesANewFileStillRefusesLinksPipesAndHeldFiles) {
    const bool root = ::geteuid() == 0;
    ASSERT_EQ(::chmod(QFile::encodeName(FDir.path()).constData(), 0755), 0);
    const QString victim = path("victim.txt");
    WriteFileBytes(victim, "notes");
    // Everyone may write to the victim, so its permissions would not stop a write that went
    // through the link.
    ASSERT_EQ(::chmod(QFile::encodeName(victim).constData(), 0666), 0);
    // The "none" row makes no file: there is nothing to write in place and a new file is not
    // allowed, so the permission error remains.
    const struct {
        const char* name;
        std::function<bool(const QString& file)> make;
        QString reason;
    } cases[] = {
        {"link", [&](const QString& file) { return QFile::link(victim, file); },
         QStringLiteral("It is a symbolic link")},
        {"pipe", [](const QString& file) { return ::mkfifo(QFile::encodeName(file).constData(), 0666) == 0; },
         QStringLiteral("It is not a regular file")},
        {"held",
         [](const QString& file) {
             WriteFileBytes(file, "held");
             return ::chmod(QFile::encodeName(file).constData(), 0666) == 0;
         },
         QStringLiteral("It is in use by another program")},
        {"none", [](const QString&) { return true; }, SystemErrorText(EACCES)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = path(c.name);
        const QString file = folder + "/decode.js";
        ASSERT_TRUE(QDir().mkdir(folder));
        ASSERT_TRUE(c.make(file));
        // O_NONBLOCK keeps this open from waiting for a writer on the pipe. In the "none" row
        // there is no file and holder is negative, which is why the close below is guarded.
        const int holder = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (QByteArray(c.name) == "held") {
            ASSERT_EQ(::flock(holder, LOCK_EX), 0);
        }
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
        const QString before = Describe(file);

        EXPECT_EQ(WriteInChild(folder, [root] { return !root || BecomeNobody(); }), c.reason);
        EXPECT_EQ(Describe(file), before);
        EXPECT_EQ(ReadFileBytes(victim), "notes");
        if (holder >= 0)
            ::close(holder);
        ::chmod(QFile::encodeName(folder).constData(), 0755);
    }
}

TEST_F(DecoderFileTest, FullDiskKeepsTheOldFileWhole) {
    const QString folder = path("disk");
    ASSERT_TRUE(QDir().mkpath(folder));
    FullFileSystem disk(folder);
    if (!disk.mounted())
        GTEST_SKIP() << "no small file system to fill: " << disk.skipReason().toStdString();
    // The old file is written after the mount, so that it lies on the small file system, and
    // before fill() uses up the space.
    WriteFileBytes(folder + "/decode.js", "old decoder");
    ASSERT_TRUE(disk.fill()) << disk.skipReason().toStdString();

    EXPECT_EQ(WriteDecoderFile(folder).reason, SystemErrorText(ENOSPC));
    EXPECT_EQ(ReadFileBytes(folder + "/decode.js"), "old decoder");
    // "filler" is the file that takes up the space. Any third name would be a temporary file left
    // behind.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), (QStringList{"decode.js", "filler"}));
}

TEST_F(DecoderFileTest, WriteCutOffByTheFileSizeLimitKeepsTheOldFileWhole) {
    WriteFileBytes(target(), "old decoder");
    const QString reason = WriteInChild(FDir.path(), [] {
        // By default SIGXFSZ kills the process that passes the limit. When it is ignored, the
        // write fails with EFBIG instead, and that is the reason expected below.
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // Only the soft limit is lowered, to 100 bytes, which the decoder text exceeds. The limit
        // counts for regular files and not for pipes, so the reason still reaches the parent.
        limit.rlim_cur = 100;
        return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    });
    EXPECT_EQ(reason, SystemErrorText(EFBIG));
    EXPECT_EQ(ReadFileBytes(target()), "old decoder");
    EXPECT_EQ(entries(), QStringList{"decode.js"});
}

// Run once more under a German environment by CTest.
TEST(DecoderFileLanguage, ReasonsAreInTheUsersLanguage) {
    const bool german = qgetenv("LANGUAGE").startsWith("de");
    // Without this call the process stays in the "C" locale and the messages stay English whatever
    // the environment says.
    std::setlocale(LC_ALL, ""); // as the program's application object does
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::link(dir.filePath("nowhere"), dir.filePath("decode.js")));
    // The two checks cover two sources of text: the link message is the program's own, while the
    // missing folder gives the system's text for ENOENT.
    EXPECT_EQ(WriteDecoderFile(dir.path()).reason,
              german ? QStringLiteral("Sie ist ein symbolischer Verweis") : QStringLiteral("It is a symbolic link"));
    EXPECT_EQ(WriteDecoderFile(dir.filePath("missing")).reason,
              german ? QStringLiteral("Datei oder Verzeichnis nicht gefunden")
                     : QStringLiteral("No such file or directory"));
}

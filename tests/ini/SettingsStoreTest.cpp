#include "ini/SettingsStore.h"

#include "ini/IniFile.h"
#include "support/Printers.h"
#include "support/ReportRecorder.h"
#include "support/TestEnv.h"
#include "util/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// One writer of the end of a run; it takes the open document or the shared one alike.
struct Writer {
    std::function<void(TMemIniFile&)> toDocument;
    std::function<void(TSettingsStore&)> toStore;
};

// Wraps one change for both document types. The change has to be a generic lambda, since it is
// called once with each type; both routes then make exactly the same calls in the same order.
template <typename Change> Writer Make(Change change) {
    return {[change](TMemIniFile& ini) { change(ini); }, [change](TSettingsStore& ini) { change(ini); }};
}

// The writers of a run in their order: the main window's section, then each history field.
std::vector<Writer> RunWriters(const QString& fileName) {
    auto history = [](const char* section, QStringList entries, bool erase) {
        // Captures by value, because the writer is run after this function has returned. The
        // section name is only a pointer, which is fine for the string literals passed here.
        return Make([=](auto& ini) {
            if (erase)
                ini.EraseSection(section);
            // Only the given entries are overwritten, so without erase older ones with higher
            // numbers stay in the file. With no entries and no erase, as for Hints, the writer
            // changes nothing.
            for (int i = 0; i < entries.size(); ++i)
                ini.WriteString(section, QStringLiteral("History%1").arg(i), entries[i]);
        });
    };
    // The file name serves as a key here. Both routes get the same made-up name, not their real
    // paths, or the two files would differ in that line.
    return {Make([fileName](auto& ini) {
                ini.WriteString("Config", "BaseAddress", "@example.org");
                ini.WriteString("Config", fileName, "anna");
                ini.WriteInteger("Config", "Width", 33);
                ini.WriteBool("Config", "ScriptType", false);
                ini.DeleteKey("Config", "Obsolete");
            }),
            history("Mail", {"@example.org", "@example.com"}, false),
            history("Names", {"anna"}, false),
            history("Hints", {}, false),
            history("Images", {"a.png"}, true),
            history("Directories", {"/srv/www/", "?"}, false)};
}

QByteArray Utf16WithMark(const QString& text) {
    QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    return encoder.encode(text);
}

class SettingsStoreTest : public testing::Test {
protected:
    QTemporaryDir FDir;
    QString path(const QString& name) const { return FDir.filePath(name); }
};

// The expected result is not written out by hand: a copy of the same file goes through the slow
// route, and the shared route must give identical bytes.
TEST_F(SettingsStoreTest, OneReadAndOneWriteGiveWhatEveryWriterReadingAndWritingTheFileGave) {
    struct Case {
        const char* name;
        std::optional<QByteArray> content; // none: no file
    };
    const Case cases[] = {
        {"no file", std::nullopt},
        {"empty file", QByteArray()},
        {"foreign sections",
         "; mine\r\n[Foreign]\r\nKeep=this\r\n\r\n[Config]\r\nUnknown=stays\r\nObsolete=1\r\n\r\n[Last]\r\nx=y\r\n"},
        {"sections in odd case", "[CONFIG]\r\nwidth=5\r\n[mail]\r\nhistory0=old\r\nHISTORY1=older\r\n[images]\r\n"
                                 "History3=gone\r\n"},
        {"history sections with gaps",
         "[Names]\r\nHistory0=a\r\nHistory2=c\r\nHistory7=h\r\n\r\n[Hints]\r\nHistory1=b\r\n"},
        {"comments and repeated keys and sections",
         "[Mail]\r\n; note\r\nHistory0=1\r\nHistory0=2\r\n[Other]\r\nk=v\r\n[mail]\r\nHistory5=5\r\n"},
        {"UTF-16 with a mark", Utf16WithMark("[Mail]\r\nHistory1=\u00e9t\u00e9\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString old = path(QStringLiteral("old-%1.ini").arg(c.name));
        const QString shared = path(QStringLiteral("shared-%1.ini").arg(c.name));
        // Without content neither copy is created, so both routes start from a missing file.
        if (c.content) {
            WriteFileBytes(old, *c.content);
            WriteFileBytes(shared, *c.content);
        }
        // The slow route: each of the six writers reads the file, makes its change and saves
        // before the next one starts.
        for (const Writer& writer : RunWriters(QStringLiteral("/the/settings.ini"))) {
            TMemIniFile ini(old);
            writer.toDocument(ini);
            ini.UpdateFile();
        }

        // Noted after the slow route has finished, so nothing it did can count towards the
        // session.
        const int reads = SettingsFileReads(), writes = SettingsFileWrites();
        TSettingsSession session(shared);
        for (const Writer& writer : RunWriters(QStringLiteral("/the/settings.ini")))
            ChangeSettingsFile(shared, writer.toStore);
        ReadSettingsFile(shared, [](const TMemIniFile& ini) { // a reader sees what was written before it
            EXPECT_EQ(ini.ReadString("Mail", "History0", "-"), "@example.org");
        });
        EXPECT_EQ(SettingsFileWrites(), writes) << "nothing written before the end";
        // Closed by hand and not left to the destructor, because the counters and the bytes are
        // checked while the session object still exists.
        session.Close();
        EXPECT_EQ(SettingsFileReads() - reads, 1);
        EXPECT_EQ(SettingsFileWrites() - writes, 1);
        EXPECT_EQ(ReadFileBytes(shared), ReadFileBytes(old));
    }
}

// The session must notice at its end that the file has changed, read it again and put only its own
// changes on top.
TEST_F(SettingsStoreTest, AnotherProcessesWritesSurviveWhereTheRunWritesNothing) {
    struct Case {
        const char* name;
        bool inPlace; // rewritten in the same file at the same size, else replaced by a new file
    };
    for (const Case c : {Case{"replaced", false}, Case{"rewritten in place", true}}) {
        SCOPED_TRACE(c.name);
        const QString file = path(QStringLiteral("%1.ini").arg(c.name));
        WriteFileBytes(file, "[Config]\r\nWidth=1\r\nTheirs=1\r\n\r\n[Foreign]\r\na=1\r\n");
        const int reads = SettingsFileReads();
        TSettingsSession session(file);
        ChangeSettingsFile(file, [](TSettingsStore& ini) {
            ini.WriteInteger("Config", "Width", 2);
            ini.WriteString("Mail", "History0", "x");
        });
        // The other program writes while this one runs.
        const QByteArray theirs = "[Config]\r\nWidth=9\r\nTheirs=2\r\n\r\n[Foreign]\r\na=2\r\n[New]\r\nb=3\r\n";
        // Two ways a file can change: in place it stays the same file with the same size, so only
        // the time gives the change away; by renaming, a different file takes over the path.
        if (c.inPlace) {
            struct stat before {};
            ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &before), 0);
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::ReadWrite));
            // The old file has 47 bytes, and the first 47 of the new text end just after "a=2" and
            // its line end. The [New] section is therefore cut off in this case, and opening with
            // ReadWrite does not truncate the file.
            out.write(theirs.left(before.st_size));
            out.close();
            // The same file at the same size, and a time that differs in its nanoseconds only.
            timespec times[2] = {before.st_atim, before.st_mtim};
            // Adds one to an even number of nanoseconds and takes one from an odd one, so the
            // value never leaves its range: 0 becomes 1 and 999999999 becomes 999999998. Whole
            // seconds stay equal, so comparing those alone would miss the change.
            times[1].tv_nsec += times[1].tv_nsec % 2 == 0 ? 1 : -1;
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0), 0);
        } else {
            WriteFileBytes(file + ".new", theirs);
            ASSERT_EQ(std::rename(QFile::encodeName(file + ".new").constData(), QFile::encodeName(file).constData()),
                      0);
        }
        session.Close();

        const TMemIniFile result(file);
        // The run wrote Width, so its 2 wins over the 9 of the other program. Theirs and a were
        // not written by the run and keep the other program's values.
        EXPECT_EQ(result.ReadString("Config", "Width", "-"), "2");
        EXPECT_EQ(result.ReadString("Mail", "History0", "-"), "x");
        EXPECT_EQ(result.ReadString("Config", "Theirs", "-"), "2");
        EXPECT_EQ(result.ReadString("Foreign", "a", "-"), "2");
        if (!c.inPlace) {
            EXPECT_EQ(result.ReadString("New", "b", "-"), "3");
        }
        EXPECT_EQ(SettingsFileReads() - reads, 2) << "at the start and once more at the end";
    }
}

// Another run that is writing the file holds it locked: this run's end waits for it, then merges
// with what it wrote instead of writing first and being written over.
TEST_F(SettingsStoreTest, AnEndWaitsForAnotherRunWritingTheFileAndKeepsItsWrite) {
    const QString file = path("settings.ini");
    WriteFileBytes(file, "[Config]\r\nWidth=1\r\n");
    TSettingsSession session(file);
    ChangeSettingsFile(file, [](TSettingsStore& ini) { ini.WriteString("Mine", "k", "1"); });
    int locked[2];
    ASSERT_EQ(::pipe(locked), 0);
    const pid_t other = ::fork();
    if (other == 0) { // the other run: locks, takes its time, replaces the file and lets go
        const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY);
        const bool ok = fd >= 0 && ::flock(fd, LOCK_EX) == 0;
        (void)!::write(locked[1], ok ? "1" : "0", 1);
        ::usleep(300 * 1000);
        WriteFileBytes(file + ".new", "[Config]\r\nWidth=1\r\n\r\n[Theirs]\r\nk=2\r\n");
        ::rename(QFile::encodeName(file + ".new").constData(), QFile::encodeName(file).constData());
        ::_exit(0);
    }
    char ok = 0;
    ASSERT_EQ(::read(locked[0], &ok, 1), 1);
    ASSERT_EQ(ok, '1');
    session.Close();
    int status = 0;
    ::waitpid(other, &status, 0);
    ::close(locked[0]);
    ::close(locked[1]);
    const TMemIniFile result(file);
    EXPECT_EQ(result.ReadString("Theirs", "k", "-"), "2");
    EXPECT_EQ(result.ReadString("Mine", "k", "-"), "1");
}

TEST_F(SettingsStoreTest, AWriterThatFailsHalfWayLosesNothing) {
    // Changes one key and then throws, leaving the writer's work half done.
    const auto failing = [](TSettingsStore& ini) {
        ini.WriteString("S", "first", "1");
        throw ZandrelError(QStringLiteral("half-way"));
    };
    for (const bool shared : {true, false}) {
        SCOPED_TRACE(shared ? "shared document" : "own document");
        const QString file = path(shared ? "shared.ini" : "own.ini");
        // Optional, so that the same steps run once with a session and once without.
        std::optional<TSettingsSession> session;
        if (shared)
            session.emplace(file);
        // The error must pass through to the caller, and the document must remain usable for the
        // next writer.
        EXPECT_THROW(ChangeSettingsFile(file, failing), ZandrelError);
        ChangeSettingsFile(file, [](TSettingsStore& ini) { ini.WriteString("T", "next", "2"); });
        if (session)
            session->Close();
        const TMemIniFile result(file);
        // What was written before the error is kept and saved, in the shared document as well as
        // in the direct one.
        EXPECT_EQ(result.ReadString("S", "first", "-"), "1");
        EXPECT_EQ(result.ReadString("T", "next", "-"), "2");
    }
}

TEST_F(SettingsStoreTest, TheLastSessionWritesAndAFailedWriteIsToldOnce) {
    const QString folder = path("folder");
    const QString file = folder + "/settings.ini";
    ASSERT_TRUE(QDir().mkpath(folder));
    WriteFileBytes(file, "[Config]\r\nWidth=1\r\n");
    ReportRecorder reports;
    {
        TSettingsSession first(file);
        // Spelled differently but leading to the same file: both sessions must share one document,
        // so paths cannot be compared as plain text.
        TSettingsSession second(QDir(folder).filePath("../folder/settings.ini")); // the same file
        ChangeSettingsFile(file, [](TSettingsStore& ini) { ini.WriteInteger("Config", "Width", 2); });
        const int writes = SettingsFileWrites();
        first.Close();
        // The first session leaves the writing to the one still open.
        EXPECT_EQ(SettingsFileWrites(), writes);
        // A plain file where the folder was: the write at the end fails.
        ASSERT_TRUE(QDir(folder).removeRecursively());
        WriteFileBytes(folder, "not a folder");
    } // the second closes on leaving and tells why it could not write
    // A destructor should not throw, so the failure arrives as a report, and exactly one, although
    // two sessions used the file.
    ASSERT_EQ(reports.messages().size(), 1);
    EXPECT_TRUE(reports.messages()[0].startsWith("Could not write the settings file"))
        << reports.messages()[0].toStdString();

    // Once closed, the file is read and written directly again.
    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(QDir().mkpath(folder));
    ChangeSettingsFile(file, [](TSettingsStore& ini) { ini.WriteInteger("Config", "Width", 3); });
    // Read straight from disk with no session open: the 3 can only be there if the change was
    // saved at once and not kept in a leftover shared document.
    EXPECT_EQ(TMemIniFile(file).ReadInteger("Config", "Width", 0), 3);
}

TEST_F(SettingsStoreTest, AFileThatCannotBeReadOpensNoSession) {
    // The constructor itself throws, so no session object exists whose end could write anything.
    EXPECT_THROW(TSettingsSession session(FDir.path()), ZandrelError); // a folder
    // No shared document was left behind: readers go to the folder, and fail there too.
    EXPECT_THROW(ReadSettingsFile(FDir.path(), [](const TMemIniFile&) {}), ZandrelError);
}

} // namespace

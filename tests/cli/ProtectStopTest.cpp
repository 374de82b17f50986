// "zandrel protect" stopped from outside, as a build is: asked to stop (SIGTERM, SIGINT), it ends
// the pages in hand, leaves no temporary file and says so; killed (SIGKILL), it leaves each page
// its old or its new bytes and temporary files that only their owner can read (but for the instant
// after a page was exchanged, when it is the old page), which the next run removes and reports.
#include "support/ProcessRunner.h"
#include "support/TestEnv.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <map>
#include <sys/stat.h>

namespace {

constexpr int Folders = 6;
constexpr int PagesPerFolder = 500;

QString PagePath(const QString& site, int folder, int page) {
    return site + QStringLiteral("/f%1/p%2.html").arg(folder).arg(page, 3, 10, QLatin1Char('0'));
}

QByteArray PageBytes(int folder, int page) {
    QByteArray bytes = "<!DOCTYPE html>\n<html><body>\n";
    for (int i = 0; i < 20; ++i)
        bytes += "<p>Some text of the page, long enough to take a moment to write and to protect.</p>\n";
    return bytes + QStringLiteral("<p><a href=\"mailto:u%1.%2@example.org\">Write</a></p>\n</body></html>\n")
                       .arg(folder)
                       .arg(page)
                       .toUtf8();
}

void BuildSite(const QString& site) {
    for (int f = 0; f < Folders; ++f)
        for (int p = 0; p < PagesPerFolder; ++p)
            WriteFileBytes(PagePath(site, f, p), PageBytes(f, p));
}

mode_t FileMode(const QString& path) {
    struct stat st = {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The hidden files below the folder, with their modes.
std::map<QString, mode_t> HiddenFiles(const QString& dir) {
    std::map<QString, mode_t> files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st = {};
        if (QFileInfo(path).fileName().startsWith('.') && ::lstat(QFile::encodeName(path).constData(), &st) == 0)
            files[path] = st.st_mode & 07777;
    }
    return files;
}

class ProtectStopTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FHome.isValid() && FWork.isValid());
        BuildSite(reference());
        const TCommandRun run = RunProgram(ZANDREL_PROGRAM_FILE, arguments(reference()), environment());
        ASSERT_EQ(run.exitCode, 0) << run.said();
    }

    QString reference() const { return FWork.filePath(QStringLiteral("reference")); }
    QProcessEnvironment environment() const { return HeadlessEnvironment(FHome.path()); }
    static QStringList arguments(const QString& site) { return {"protect", "--key", "200", site}; }

    void start(QProcess& program, const QString& site) const {
        program.setProcessEnvironment(environment());
        program.start(ZANDREL_PROGRAM_FILE, arguments(site));
        ASSERT_TRUE(program.waitForStarted());
    }

    // Each page holds its old bytes or those that protecting it gives.
    void expectOldOrNew(const QString& site, bool allNew = false) const {
        int fresh = 0;
        for (int f = 0; f < Folders; ++f)
            for (int p = 0; p < PagesPerFolder; ++p) {
                const QByteArray now = ReadFileBytes(PagePath(site, f, p));
                const QByteArray protectedBytes = ReadFileBytes(PagePath(reference(), f, p));
                fresh += now == protectedBytes ? 1 : 0;
                ASSERT_TRUE(now == protectedBytes || (!allNew && now == PageBytes(f, p)))
                    << PagePath(site, f, p).toStdString() << ": " << now.toStdString();
                ASSERT_EQ(FileMode(PagePath(site, f, p)), FileMode(PagePath(reference(), f, p)))
                    << PagePath(site, f, p).toStdString() << ": the page keeps its mode";
            }
        if (allNew) {
            EXPECT_EQ(fresh, Folders * PagesPerFolder);
        }
    }

    QTemporaryDir FHome, FWork;
};

struct StopCase {
    int signal;
    int exitCode;
    const char* said;
};

TEST_F(ProtectStopTest, AskedToStopItEndsThePagesInHandRemovesItsTemporaryFilesAndSaysSo) {
    for (const StopCase& c :
         {StopCase{SIGTERM, 143, "Stopped by SIGTERM"}, StopCase{SIGINT, 130, "Stopped by SIGINT"}}) {
        SCOPED_TRACE(c.said);
        const QString site = FWork.filePath(QStringLiteral("site%1").arg(c.signal));
        BuildSite(site);
        QProcess program;
        start(program, site);
        ASSERT_TRUE(WaitFor([&] { return ReadFileBytes(PagePath(site, 0, 0)) != PageBytes(0, 0); }))
            << "a first page protected";
        ::kill(pid_t(program.processId()), c.signal);
        ASSERT_TRUE(program.waitForFinished(ProgramHangMs));
        const QString err = QString::fromUtf8(program.readAllStandardError());
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "ended by the signal itself";
        EXPECT_EQ(program.exitCode(), c.exitCode) << err.toStdString();
        EXPECT_TRUE(err.contains(QLatin1String(c.said))) << err.toStdString();
        EXPECT_EQ(HiddenFiles(site), (std::map<QString, mode_t>()));
        expectOldOrNew(site);
        EXPECT_NE(ReadFileBytes(PagePath(site, Folders - 1, PagesPerFolder - 1)),
                  ReadFileBytes(PagePath(reference(), Folders - 1, PagesPerFolder - 1)))
            << "the run ended before the signal came";
    }
}

TEST_F(ProtectStopTest, KilledItLeavesEachPageOldOrNewAndTheNextRunRemovesItsTemporaryFiles) {
    const QString site = FWork.filePath(QStringLiteral("site"));
    QRandomGenerator random(20250317);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        BuildSite(site);
        QProcess program;
        start(program, site);
        // From before the first page is written to some way into the run.
        if (round % 3 != 0) {
            ASSERT_TRUE(WaitFor([&] { return ReadFileBytes(PagePath(site, 0, 0)) != PageBytes(0, 0); }));
        }
        QThread::msleep(random.bounded(40));
        ::kill(pid_t(program.processId()), SIGKILL);
        ASSERT_TRUE(program.waitForFinished(ProgramHangMs));
        expectOldOrNew(site);
        // A new file not yet in place, the owner's alone; or, killed in the instants around the
        // exchange, a file with the page's mode: the new one just before, the page as it was just
        // after; or the page as it was once emptied, which holds nothing.
        for (const auto& [path, mode] : HiddenFiles(site)) {
            const QByteArray bytes = ReadFileBytes(path);
            EXPECT_TRUE(mode == 0600u || (mode == 0644u && (bytes.startsWith("<!DOCTYPE") || bytes.isEmpty())))
                << path.toStdString() << " " << std::oct << mode;
        }
    }
    const std::map<QString, mode_t> leftovers = HiddenFiles(site);
    const TCommandRun last = RunProgram(ZANDREL_PROGRAM_FILE, arguments(site), environment());
    EXPECT_EQ(last.exitCode, 0) << last.said();
    for (const auto& [path, mode] : leftovers)
        EXPECT_TRUE(last.outText().contains(path + ": a temporary file that an earlier run left, removed"))
            << last.said();
    RecordProperty("leftovers", int(leftovers.size()));
    EXPECT_EQ(HiddenFiles(site), (std::map<QString, mode_t>()));
    expectOldOrNew(site, true);
}

} // namespace

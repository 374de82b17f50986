/*
 * Fills the program's path, folder and version globals from chosen executables, homes and locales
 * and compares the outcome with fixed expectations. ProgramFile, ProgramName, ProgramDir and
 * VersionInfo are shared by the whole process, so a test that changes the paths restores them, and
 * VersionInfo is read only after the test's own call of VersionStringsOf. Homes and environment
 * variables are set through objects local to a test or a loop pass.
 */
#include "app/InitProg.h"
#include "support/Printers.h"
#include "support/TestEnv.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString Program = QStringLiteral(ZANDREL_PROGRAM_FILE);

// Restores the program's own paths after a test has pretended to be another executable.
struct ProgramPathsGuard {
    // As a destructor this also runs when the test ends early.
    // RecordsTheRunningExecutableAtStartUp calls no init function itself, so in a shuffled or
    // repeated run it would see the last made-up path without this.
    ~ProgramPathsGuard() { InitProgramPaths(RunningExecutablePath()); }
};

struct VersionStrings {
    QString name, vers, date;
};

VersionStrings VersionStringsOf(const QString& executable) {
    VersionStrings s;
    InitVersionStringsFrom(executable, QStringLiteral("Zandrel"), QStringLiteral(" Vers. 2.0"),
                           QStringLiteral("fallback copyright"), 3, s.name, s.vers, s.date);
    return s;
}

} // namespace

TEST(InitProg, RecordsTheRunningExecutableAtStartUp) {
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    // Nothing is initialised here: the values must already be there when the tests begin.
    EXPECT_EQ(ProgramFile, self.symLinkTarget());
    EXPECT_EQ(ProgramName, QStringLiteral("InitProgTest"));
    EXPECT_EQ(ProgramDir, QFileInfo(self.symLinkTarget()).path() + QLatin1Char('/'));
}

TEST(InitProg, SettingsFileFollowsTheExecutableName) {
    ProgramPathsGuard guard;
    struct Case {
        const char* executable;
        const char* dir;
        const char* name;
        const char* settings;
    };
    // Only the last suffix leaves the program name, so my.tool.bin becomes my.tool. The settings
    // file gets .ini only when that name has no suffix left: zandrel gives zandrel.ini, my.tool
    // stays as it is.
    const Case cases[] = {
        {"/opt/zandrel/zandrel", "/opt/zandrel/", "zandrel", "/cfg/zandrel.ini"},
        {"/opt/zandrel/Zandrel.exe", "/opt/zandrel/", "Zandrel", "/cfg/Zandrel.ini"},
        {"/usr/bin/my.tool.bin", "/usr/bin/", "my.tool", "/cfg/my.tool"},
    };
    for (const Case& c : cases) {
        InitProgramPaths(QString::fromUtf8(c.executable));
        EXPECT_EQ(ProgramDir, QString::fromUtf8(c.dir));
        EXPECT_EQ(ProgramName, QString::fromUtf8(c.name));
        EXPECT_EQ(SettingsFileName(QStringLiteral("/cfg/")), QString::fromUtf8(c.settings));
    }
}

TEST(InitProg, UserPathsLieInTheHomeAndTheConfigFolderIsCreated) {
    ScopedTestHome home;
    QString appPath, userPath;
    InitUserPaths(appPath, userPath);
    EXPECT_EQ(appPath, home.filePath(".config/"));
    EXPECT_TRUE(QFileInfo(appPath).isDir());
    EXPECT_TRUE(userPath.isEmpty()) << "no documents folder yet: " << userPath.toStdString();

    // The documents folder is looked up and not created, unlike the config folder, so the second
    // call finds it only after this mkdir.
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("Documents")));
    InitUserPaths(appPath, userPath);
    EXPECT_EQ(userPath, home.filePath("Documents/"));
}

TEST(InitProg, ConfigFolderThatCannotBeCreatedFallsBackToTheProgramDirectory) {
    ScopedTestHome home;
    // A plain file in the place of a parent folder makes mkdir fail for every user, even for root,
    // whom missing write permission would not stop.
    WriteFileBytes(home.filePath("file"), "not a folder");
    ScopedEnv config("XDG_CONFIG_HOME", home.filePath("file/config").toLocal8Bit());
    QString appPath, userPath;
    InitUserPaths(appPath, userPath);
    EXPECT_EQ(appPath, ProgramDir);
}

TEST(InitVersionStrings, TakesNameVersionAndDateFromTheProgram) {
    const VersionStrings s = VersionStringsOf(Program);
    EXPECT_EQ(s.name, QStringLiteral("Zandrel"));
    EXPECT_EQ(s.vers, QStringLiteral(" (Version 2.0.0)"));
    EXPECT_EQ(s.date, ShortDateText(QFileInfo(Program).lastModified().date()));
    // The program's record has an empty comment, so this text is put there by the initialisation.
    EXPECT_EQ(VersionInfo.Comments, QStringLiteral("Version 2.0.0"));
    EXPECT_EQ(VersionInfo.Copyright, QStringLiteral(ZANDREL_COPYRIGHT));
}

TEST(ShortDateText, FollowsTheUsersTimeLocale) {
    struct Case {
        const char* all;
        const char* time;
        const char* lang;
        const char* expected;
    };
    // LC_ALL outranks LC_TIME, which outranks LANG: the second row is German although LANG is C,
    // and in the last LC_ALL=C gives 12/20/24 although both others are German.
    const Case cases[] = {
        {"de_DE.UTF-8", "", "C.UTF-8", "20.12.2024"},
        {"", "de_DE.UTF-8", "C.UTF-8", "20.12.2024"},
        {"", "", "de_DE.UTF-8", "20.12.2024"},
        {"C.UTF-8", "de_DE.UTF-8", "de_DE.UTF-8", "12/20/24"},
    };
    for (const Case& c : cases) {
        ScopedEnv all("LC_ALL", c.all);
        ScopedEnv time("LC_TIME", c.time);
        ScopedEnv lang("LANG", c.lang);
        EXPECT_EQ(ShortDateText(QDate(2024, 12, 20)), QString::fromUtf8(c.expected))
            << c.all << " / " << c.time << " / " << c.lang;
    }
    ScopedEnv all("LC_ALL", "xx_NOWHERE.UTF-8");
    EXPECT_FALSE(ShortDateText(QDate(2024, 12, 20)).isEmpty()) << "an unknown locale still gives a date";
    EXPECT_TRUE(ShortDateText(QDate()).isEmpty());
}

TEST(InitVersionStrings, WithoutARecordTheFallbacksApply) {
    const VersionStrings s = VersionStringsOf(QStringLiteral("/bin/true"));
    EXPECT_EQ(s.name, QStringLiteral("Zandrel"));
    // The fallback " Vers. 2.0" loses its last dotted part like a real version, and its leading
    // space follows the one after "Version", hence the two spaces.
    EXPECT_EQ(s.vers, QStringLiteral(" (Version  Vers. 2)"));
    EXPECT_EQ(VersionInfo.Copyright, QStringLiteral("fallback copyright"));
    EXPECT_FALSE(s.date.isEmpty());
}

TEST(InitVersionStrings, RecordWithoutNameOrVersion) {
    QTemporaryDir dir;
    QByteArray bytes = ReadFileBytes(Program);
    for (const char* key : {"\\InternalName", "\\FileVersion"}) {
        const qsizetype at = bytes.indexOf(key);
        ASSERT_GE(at, 0);
        // Overwriting the letter after the backslash hides the key but keeps the file's length, so
        // all offsets in it stay valid.
        bytes[at + 1] = 'X';
    }
    const QString patched = dir.filePath(QStringLiteral("zandrel"));
    WriteFileBytes(patched, bytes);
    const VersionStrings s = VersionStringsOf(patched);
    EXPECT_EQ(s.name, QStringLiteral("Zandrel"));
    EXPECT_EQ(s.vers, QStringLiteral(" (Version )"));
    EXPECT_EQ(VersionInfo.Copyright, QStringLiteral(ZANDREL_COPYRIGHT));
}

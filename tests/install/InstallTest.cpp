// Installs the current build into a temporary root and checks what a desktop finds there.
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "InstallSupport.h"
#include "cli/CommandLine.h"
#include "main/ScriptTexts.h"
#include "support/ProcessRunner.h"
#include "support/TestEnv.h"

namespace {

// One install per test executable, into DESTDIR with the configured prefix: the paths written into
// the installed files are then the real ones, and the files are found under the temporary root.
class InstallTest : public ::testing::Test {
protected:
    // CMake puts DESTDIR in front of the absolute install paths. With a prefix of /usr and a
    // program folder of bin, the program lands in <root>/usr/bin, while files that name it still
    // say /usr/bin.
    static void SetUpTestSuite() {
        Root = new QTemporaryDir;
        QProcessEnvironment staged = QProcessEnvironment::systemEnvironment();
        staged.insert("DESTDIR", Root->path());
        Install = new TCommandRun(RunProgram(ZANDREL_CMAKE_COMMAND, {"--install", ZANDREL_BUILD_DIR}, staged));
    }
    // Deleting the QTemporaryDir also removes the installed tree, so no path under Root outlives
    // the suite.
    static void TearDownTestSuite() {
        delete Install;
        delete Root;
    }
    // The install's exit code is checked before each test, not once for the suite: a fatal failure
    // in SetUp keeps the test body from running on a half-installed tree and shows what the
    // install said.
    void SetUp() override { ASSERT_EQ(Install->exitCode, 0) << Install->said(); }

    // The staged location of an installed absolute path.
    static QString Staged(const QString& path) { return Root->path() + path; }
    // Prefix(), DataDir(), BinDir() and ManualPage() give paths as they are after a real install,
    // so they need Staged() before a file is opened. DesktopFile() is staged already, and a second
    // Staged() would put the root in front twice.
    static QString Prefix() { return QString::fromUtf8(ZANDREL_INSTALL_PREFIX); }
    static QString DataDir() { return InstalledDir(Prefix(), ZANDREL_INSTALL_DATADIR); }
    static QString BinDir() { return InstalledDir(Prefix(), ZANDREL_INSTALL_BINDIR); }
    static QString ManualPage() { return InstalledDir(Prefix(), ZANDREL_INSTALL_MANDIR) + "/man1/zandrel.1"; }
    static QString DesktopFile() { return Staged(DataDir() + "/applications/" + AppId + ".desktop"); }

    // Shared by the tests of the suite, which therefore only read the installed tree; what they
    // write goes to temporary folders of their own.
    static QTemporaryDir* Root;
    static TCommandRun* Install;
};

QTemporaryDir* InstallTest::Root = nullptr;
TCommandRun* InstallTest::Install = nullptr;

void ExpectValidates(const QString& tool, const QStringList& arguments) {
    const QString program = QStandardPaths::findExecutable(tool);
    // GTEST_SKIP returns from this helper only. The calling test goes on with its other checks and
    // is reported as skipped unless one of them fails.
    if (program.isEmpty())
        GTEST_SKIP() << tool.toStdString() << " is not installed";
    const TCommandRun result = RunProgram(program, arguments);
    EXPECT_EQ(result.exitCode, 0) << result.said();
}

TEST_F(InstallTest, LaysOutProgramManualIconAndMetadata) {
    const QFileInfo program(Staged(BinDir() + "/zandrel"));
    EXPECT_TRUE(program.isFile() && program.isExecutable()) << program.filePath().toStdString();
    const QStringList files = {
        DataDir() + "/zandrel/Zandrel.txt",
        DataDir() + "/zandrel/Zandrel.de.txt",
        DataDir() + "/applications/" + AppId + ".desktop",
        DataDir() + "/metainfo/" + AppId + ".metainfo.xml",
        DataDir() + "/icons/hicolor/scalable/apps/" + AppId + ".svg",
        ManualPage(),
    };
    for (const QString& file : files)
        EXPECT_TRUE(QFileInfo(Staged(file)).isFile()) << file.toStdString();
}

TEST_F(InstallTest, ManualPageRendersWithoutWarningsAndNamesEveryCommand) {
    const QString page = Staged(ManualPage());
    const QString groff = QStandardPaths::findExecutable("groff");
    if (!groff.isEmpty()) {
        // With -z groff formats the page without writing it, and -ww turns on all warnings.
        // Warnings alone leave the exit code at 0, so the empty output is the check that catches
        // them.
        const TCommandRun check = RunProgram(groff, {"-man", "-ww", "-z", page});
        EXPECT_EQ(check.exitCode, 0);
        EXPECT_EQ(check.said(), "");
    }
    const QString text = QString::fromUtf8(ReadFileBytes(page));
    for (const char* heading : {"COMMANDS", "EXIT STATUS", "EXAMPLES"})
        EXPECT_TRUE(text.contains(heading)) << heading;
    // The command must stand alone on a bold macro line; a mention in running text does not count.
    for (const TCommandTable& command : CommandTables())
        EXPECT_TRUE(text.contains(".B " + command.name + '\n')) << command.name.toStdString();
}

// The staged program, run as a build script runs it: no display and a home that it leaves alone; it
// finds its catalogs in its installed place.
TEST_F(InstallTest, InstalledProgramRunsItsCommandsWithoutADisplay) {
    const QString program = Staged(BinDir() + "/zandrel");
    QTemporaryDir home, site;
    const QProcessEnvironment environment = HeadlessEnvironment(home.path());
    const TCommandRun version = RunProgram(program, {"--version"}, environment);
    EXPECT_EQ(version.exitCode, 0) << version.err.toStdString();
    EXPECT_EQ(version.out, "zandrel 2.0.0\n");

    const TCommandRun code =
        RunProgram(program, {"code", "--key", "200", "--text", "Write to us", "jo@ex.org"}, environment);
    EXPECT_EQ(code.exitCode, 0) << code.err.toStdString();
    EXPECT_TRUE(code.out.endsWith("Decode('Write to us','200:162:167:136:173:176:230:167:186:175');\r</script>"));

    const TCommandRun decoder = RunProgram(program, {"decoder", "--form", "element"}, environment, site.path());
    EXPECT_EQ(decoder.exitCode, 0) << decoder.err.toStdString();
    EXPECT_EQ(ReadFileBytes(site.filePath("zandrel.js")), ElementDecoderFileText().toLatin1());

    const TCommandRun protect = RunProgram(program, {"protect", "--dry-run", site.path()}, environment);
    EXPECT_TRUE(protect.out.endsWith(" files would be protected\n"))
        << protect.out.toStdString() << protect.err.toStdString();

    QProcessEnvironment german = environment;
    german.insert("LANGUAGE", "de");
    german.insert("LANG", "de_DE.UTF-8");
    const TCommandRun refused = RunProgram(program, {"code", "--key", "1", "a@b"}, german);
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(QString::fromUtf8(refused.err).contains("nimmt eine ganze Zahl von 128 bis 255"))
        << refused.err.toStdString();
    EXPECT_EQ(FilesBelow(home.path()), QStringList());
}

TEST_F(InstallTest, DesktopEntryValidatesAndNamesProgramIconAndWindowClass) {
    ExpectValidates("desktop-file-validate", {DesktopFile()});
    // The expected path is the unstaged one: the temporary root must not get into the entry, which
    // is read after DESTDIR has done its work.
    EXPECT_EQ(DesktopValue(DesktopFile(), "Exec"), BinDir() + "/zandrel");
    // The program finds its manual from its own place: no working directory is needed.
    EXPECT_EQ(DesktopValue(DesktopFile(), "Path"), QString());
    // That the class is the one of the program's windows, the installed-program test checks.
    EXPECT_FALSE(DesktopValue(DesktopFile(), "StartupWMClass").isEmpty());
    // The entry names its icon without folder or suffix, as icon themes look it up, so the test
    // builds the theme path from the value it read.
    const QString icon = DesktopValue(DesktopFile(), "Icon");
    EXPECT_TRUE(QFileInfo(Staged(DataDir() + "/icons/hicolor/scalable/apps/" + icon + ".svg")).isFile())
        << icon.toStdString();
}

TEST_F(InstallTest, MetainfoValidatesAndNamesTheDesktopEntryAndNoPlaceholderAddress) {
    const QString metainfo = Staged(DataDir() + "/metainfo/" + AppId + ".metainfo.xml");
    ExpectValidates("appstreamcli", {"validate", "--no-net", "--pedantic", metainfo});
    const QString text = QString::fromUtf8(ReadFileBytes(metainfo));
    // The desktop id is the file name of the installed entry, and both are built from AppId.
    EXPECT_TRUE(text.contains("<launchable type=\"desktop-id\">" + AppId + ".desktop</launchable>"));
    EXPECT_TRUE(text.contains("<release version=\"2.0.0\""));
    // Names reserved for examples never answer, so a check with the network fails on them.
    EXPECT_FALSE(text.contains(QRegularExpression("example\\.(org|com|net)"))) << text.toStdString();
}

TEST_F(InstallTest, LicenceFileIsTheOneTheMetainfoDeclares) {
    // Reads the metainfo and the licence from the source tree, not from the staged install.
    const QString metainfo = QString::fromUtf8(ReadFileBytes(ZANDREL_SOURCE_DIR "/data/" + AppId + ".metainfo.xml"));
    EXPECT_TRUE(metainfo.contains("<project_license>GPL-3.0-or-later</project_license>"));
    const QByteArray licence = ReadFileBytes(ZANDREL_SOURCE_DIR "/LICENSE");
    EXPECT_TRUE(licence.startsWith("                    GNU GENERAL PUBLIC LICENSE\n"
                                   "                       Version 3, 29 June 2007\n"))
        << licence.left(200).toStdString();
    const QString debianCopy = QStringLiteral("/usr/share/common-licenses/GPL-3");
    // Where Debian's copy exists the whole text must match it; elsewhere only the two heading
    // lines are checked.
    if (QFileInfo(debianCopy).isFile()) {
        EXPECT_EQ(licence, ReadFileBytes(debianCopy));
    }
}

// Every language folder of po/ with fragments of a domain gives that domain's catalog.
QStringList CatalogsOfTheSources() {
    // Works from the sources, not from the build's output, so a catalog that the build left out is
    // still expected. For example, one or more .po files in de/default give the single entry
    // de/LC_MESSAGES/default.mo.
    QStringList catalogs;
    const QDir po(QString::fromUtf8(ZANDREL_PO_DIR));
    for (const QString& language : po.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        for (const QString domain : {"default", "dialogs"}) {
            // A domain folder that is missing lists no files, just like an empty one, so a
            // language may have only one of the two domains.
            if (!QDir(po.filePath(language + '/' + domain)).entryList({"*.po"}, QDir::Files).isEmpty())
                catalogs << language + "/LC_MESSAGES/" + domain + ".mo";
        }
    }
    return catalogs;
}

TEST_F(InstallTest, InstallsEveryCatalogOfTheBuild) {
    const QString buildLocale = QString::fromUtf8(ZANDREL_LOCALE_BUILD_DIR);
    const QString installedLocale = Staged(DataDir() + "/zandrel/locale");
    const QStringList catalogs = CatalogsOfTheSources();
    // Guards the loop below: with a wrong po folder the list would be empty and the test would
    // pass without comparing anything.
    EXPECT_TRUE(catalogs.contains("de/LC_MESSAGES/default.mo")) << catalogs.join(' ').toStdString();
    for (const QString& catalog : catalogs) {
        const QString installed = installedLocale + '/' + catalog;
        ASSERT_TRUE(QFileInfo(installed).isFile()) << catalog.toStdString();
        EXPECT_EQ(ReadFileBytes(installed), ReadFileBytes(buildLocale + '/' + catalog)) << catalog.toStdString();
    }
}

// Stands outside the fixture because it needs an install of its own, with --prefix in place of the
// configured prefix. Its paths are used without Staged(). The Exec line must name the new prefix,
// so a path fixed when the build was configured would fail here. A program folder configured as
// absolute stays as it is, since InstalledDir() then ignores the prefix.
TEST(InstallPrefixTest, DesktopEntryFollowsThePrefixGivenAtInstallTime) {
    QTemporaryDir prefix;
    const TCommandRun install =
        RunProgram(ZANDREL_CMAKE_COMMAND, {"--install", ZANDREL_BUILD_DIR, "--prefix", prefix.path()});
    ASSERT_EQ(install.exitCode, 0) << install.said();
    const QString dataDir = InstalledDir(prefix.path(), ZANDREL_INSTALL_DATADIR);
    const QString desktopFile = dataDir + "/applications/" + AppId + ".desktop";
    EXPECT_EQ(DesktopValue(desktopFile, "Exec"), InstalledDir(prefix.path(), ZANDREL_INSTALL_BINDIR) + "/zandrel");
    EXPECT_TRUE(QFileInfo(dataDir + "/zandrel/Zandrel.txt").isFile());
}

} // namespace

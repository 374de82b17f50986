// Installs the current build into a temporary root and checks what a desktop finds there.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/TestEnv.h"

namespace {

const QString AppId = QStringLiteral("org.zandrel.Zandrel");

struct ProcessResult {
    int exitCode = -1;
    QString output;
};

ProcessResult RunTool(const QString& program, const QStringList& arguments, const QByteArray& destDir = {}) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!destDir.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DESTDIR", QString::fromLocal8Bit(destDir));
        process.setProcessEnvironment(env);
    }
    process.start(program, arguments);
    if (!process.waitForFinished(120000))
        return {-1, QStringLiteral("timed out")};
    ProcessResult result{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                         QString::fromLocal8Bit(process.readAll())};
    return result;
}

// The value of a key of the [Desktop Entry] group.
QString DesktopValue(const QString& desktopFile, const QString& key) {
    const QStringList lines = QString::fromUtf8(ReadFileBytes(desktopFile)).split('\n');
    for (const QString& line : lines) {
        if (line.startsWith(key + '='))
            return line.mid(key.size() + 1);
    }
    return {};
}

QString InstalledDir(const QString& prefix, const char* dir) {
    const QString d = QString::fromUtf8(dir);
    return QDir::isAbsolutePath(d) ? d : prefix + '/' + d;
}

// One install per test executable, into DESTDIR with the configured prefix: the paths written into
// the installed files are then the real ones, and the files are found under the temporary root.
class InstallTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Root = new QTemporaryDir;
        Install = new ProcessResult(
            RunTool(ZANDREL_CMAKE_COMMAND, {"--install", ZANDREL_BUILD_DIR}, Root->path().toLocal8Bit()));
    }
    static void TearDownTestSuite() {
        delete Install;
        delete Root;
    }
    void SetUp() override { ASSERT_EQ(Install->exitCode, 0) << Install->output.toStdString(); }

    // The staged location of an installed absolute path.
    static QString Staged(const QString& path) { return Root->path() + path; }
    static QString Prefix() { return QString::fromUtf8(ZANDREL_INSTALL_PREFIX); }
    static QString DataDir() { return InstalledDir(Prefix(), ZANDREL_INSTALL_DATADIR); }
    static QString BinDir() { return InstalledDir(Prefix(), ZANDREL_INSTALL_BINDIR); }
    static QString DesktopFile() { return Staged(DataDir() + "/applications/" + AppId + ".desktop"); }

    static QTemporaryDir* Root;
    static ProcessResult* Install;
};

QTemporaryDir* InstallTest::Root = nullptr;
ProcessResult* InstallTest::Install = nullptr;

void ExpectValidates(const QString& tool, const QStringList& arguments) {
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        GTEST_SKIP() << tool.toStdString() << " is not installed";
    const ProcessResult result = RunTool(program, arguments);
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
}

TEST_F(InstallTest, LaysOutProgramManualIconAndMetadata) {
    const QFileInfo program(Staged(BinDir() + "/zandrel"));
    EXPECT_TRUE(program.isFile() && program.isExecutable()) << program.filePath().toStdString();
    const QStringList files = {
        DataDir() + "/zandrel/Zandrel.txt",
        DataDir() + "/applications/" + AppId + ".desktop",
        DataDir() + "/metainfo/" + AppId + ".metainfo.xml",
        DataDir() + "/icons/hicolor/scalable/apps/" + AppId + ".svg",
    };
    for (const QString& file : files)
        EXPECT_TRUE(QFileInfo(Staged(file)).isFile()) << file.toStdString();
}

TEST_F(InstallTest, DesktopEntryStartsTheProgramInTheManualsFolder) {
    ExpectValidates("desktop-file-validate", {DesktopFile()});
    EXPECT_EQ(DesktopValue(DesktopFile(), "Exec"), BinDir() + "/zandrel");
    const QString path = DesktopValue(DesktopFile(), "Path");
    EXPECT_EQ(path, DataDir() + "/zandrel");
    EXPECT_TRUE(QFileInfo(Staged(path) + "/Zandrel.txt").isFile());
    const QString icon = DesktopValue(DesktopFile(), "Icon");
    EXPECT_TRUE(QFileInfo(Staged(DataDir() + "/icons/hicolor/scalable/apps/" + icon + ".svg")).isFile())
        << icon.toStdString();
}

TEST_F(InstallTest, MetainfoValidatesAndNamesTheDesktopEntry) {
    const QString metainfo = Staged(DataDir() + "/metainfo/" + AppId + ".metainfo.xml");
    ExpectValidates("appstreamcli", {"validate", "--no-net", "--pedantic", metainfo});
    const QString text = QString::fromUtf8(ReadFileBytes(metainfo));
    EXPECT_TRUE(text.contains("<launchable type=\"desktop-id\">" + AppId + ".desktop</launchable>"));
    EXPECT_TRUE(text.contains("<release version=\"2.0.0\""));
}

// Every language folder of po/ with fragments of a domain gives that domain's catalog.
QStringList CatalogsOfTheSources() {
    QStringList catalogs;
    const QDir po(QString::fromUtf8(ZANDREL_PO_DIR));
    for (const QString& language : po.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        for (const QString domain : {"default", "dialogs"}) {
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
    EXPECT_TRUE(catalogs.contains("de/LC_MESSAGES/default.mo")) << catalogs.join(' ').toStdString();
    for (const QString& catalog : catalogs) {
        const QString installed = installedLocale + '/' + catalog;
        ASSERT_TRUE(QFileInfo(installed).isFile()) << catalog.toStdString();
        EXPECT_EQ(ReadFileBytes(installed), ReadFileBytes(buildLocale + '/' + catalog)) << catalog.toStdString();
    }
}

TEST(InstallPrefixTest, DesktopEntryFollowsThePrefixGivenAtInstallTime) {
    QTemporaryDir prefix;
    const ProcessResult install =
        RunTool(ZANDREL_CMAKE_COMMAND, {"--install", ZANDREL_BUILD_DIR, "--prefix", prefix.path()});
    ASSERT_EQ(install.exitCode, 0) << install.output.toStdString();
    const QString dataDir = InstalledDir(prefix.path(), ZANDREL_INSTALL_DATADIR);
    const QString desktopFile = dataDir + "/applications/" + AppId + ".desktop";
    EXPECT_EQ(DesktopValue(desktopFile, "Path"), dataDir + "/zandrel");
    EXPECT_EQ(DesktopValue(desktopFile, "Exec"), InstalledDir(prefix.path(), ZANDREL_INSTALL_BINDIR) + "/zandrel");
    EXPECT_TRUE(QFileInfo(dataDir + "/zandrel/Zandrel.txt").isFile());
}

} // namespace

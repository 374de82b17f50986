// The installed program as a desktop shows it: installed into a fresh prefix and started from a
// folder without a manual, on an X server with a window manager (run under xvfb-run, see
// CMakeLists.txt). Its window carries the class that the desktop entry names and an icon, and the
// Manual page shows the installed manual.
#include "InstallSupport.h"
#include "main/ManualFile.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Polls until the probe returns a non-empty text, or the time is up.
QString WaitFor(const std::function<QString()>& probe, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        const QString found = probe();
        if (!found.isEmpty())
            return found;
        QThread::msleep(200);
    }
    return QString();
}

QString X11Tool(const QString& tool, const QStringList& arguments) {
    return RunTool(tool, arguments, {}, 20000).output;
}

// The quoted texts of a string property as xprop prints it: WM_CLASS(STRING) = "zandrel", "Zandrel".
QStringList QuotedTexts(const QString& xpropLine) {
    QStringList texts;
    for (const auto& match : QRegularExpression(QStringLiteral("\"([^\"]*)\"")).globalMatch(xpropLine))
        texts << match.captured(1);
    return texts;
}

class InstalledProgram : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "run under xvfb-run";
        const ProcessResult install =
            RunTool(ZANDREL_CMAKE_COMMAND, {"--install", ZANDREL_BUILD_DIR, "--prefix", FPrefix.path()});
        ASSERT_EQ(install.exitCode, 0) << install.output.toStdString();
        StartWindowManager();
    }

    void TearDown() override {
        for (QProcess* process : {&FProgram, &FWindowManager}) {
            process->terminate();
            if (!process->waitForFinished(5000)) {
                process->kill();
                process->waitForFinished();
            }
        }
    }

    // On a busy machine openbox may take its time, or end at once; it gets a few tries.
    void StartWindowManager() {
        for (int attempt = 0; attempt < 3; ++attempt) {
            FWindowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
            ASSERT_TRUE(FWindowManager.waitForStarted()) << "openbox did not start";
            const QString up = WaitFor(
                [this] {
                    if (FWindowManager.waitForFinished(0))
                        return QStringLiteral("ended");
                    return X11Tool("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id")
                               ? QStringLiteral("up")
                               : QString();
                },
                20000);
            if (up == QStringLiteral("up"))
                return;
            FWindowManager.kill();
            FWindowManager.waitForFinished();
        }
        FAIL() << "the window manager did not come up";
    }

    QString DataDir() const { return InstalledDir(FPrefix.path(), ZANDREL_INSTALL_DATADIR); }

    // Starts the installed program in the empty folder and returns its main window's id.
    QString StartProgram() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        env.remove(QStringLiteral("LANGUAGE"));
        env.remove(QStringLiteral("LC_ALL"));
        FProgram.setProcessEnvironment(env);
        FProgram.setWorkingDirectory(FElsewhere.path());
        FProgram.start(InstalledDir(FPrefix.path(), ZANDREL_INSTALL_BINDIR) + "/zandrel", {});
        EXPECT_TRUE(FProgram.waitForStarted());
        return WaitFor(
            [this] {
                if (FProgram.state() == QProcess::NotRunning)
                    return QStringLiteral("ended");
                return X11Tool("xdotool", {"search", "--onlyvisible", "--name", "^Zandrel \\(Version"})
                    .section('\n', 0, 0)
                    .trimmed();
            },
            90000); // a sanitizer build on a busy machine takes its time
    }

    QString Screenshot(const QString& name) const {
        const QString file = QDir::current().absoluteFilePath(name);
        X11Tool("import", {"-window", "root", file});
        return file;
    }

    ScopedTestHome FHome;
    QTemporaryDir FPrefix;
    QTemporaryDir FElsewhere; // the working directory: no manual here
    QProcess FWindowManager;
    QProcess FProgram;
};

} // namespace

TEST_F(InstalledProgram, ShowsItsManualIconAndTheDesktopEntrysWindowClass) {
    const QString window = StartProgram();
    ASSERT_FALSE(window.isEmpty() || window == "ended")
        << "no main window; the program said: " << FProgram.readAllStandardError().toStdString()
        << "\nscreen: " << Screenshot("installed-start.png").toStdString();

    const QString desktopFile = DataDir() + "/applications/" + AppId + ".desktop";
    const QStringList wmClass = QuotedTexts(X11Tool("xprop", {"-id", window, "WM_CLASS"}));
    ASSERT_EQ(wmClass.size(), 2) << wmClass.join(',').toStdString();
    EXPECT_EQ(wmClass[1].toStdString(), DesktopValue(desktopFile, "StartupWMClass").toStdString());
    EXPECT_TRUE(X11Tool("xprop", {"-id", window, "_NET_WM_ICON"}).contains("Icon (32 x 32)")) << "no window icon";

    // To the Manual page by keyboard: back to the page tabs, right to the last one, into the text.
    X11Tool("xdotool", {"windowactivate", "--sync", window});
    X11Tool("xdotool", {"key", "--clearmodifiers", "--delay", "100", "shift+Tab", "shift+Tab", "Right", "Right", "Tab",
                        "ctrl+a", "ctrl+c"});
    const QString manual = ReadManualText(DataDir() + "/zandrel/" + ManualFileName);
    ASSERT_FALSE(manual.isEmpty());
    const QString shown = WaitFor(
        [&manual] {
            const QString copied = X11Tool("xclip", {"-o", "-selection", "clipboard"});
            return copied == manual ? copied : QString();
        },
        10000);
    EXPECT_FALSE(shown.isEmpty()) << "the Manual page did not give the installed manual; the clipboard holds: "
                                  << X11Tool("xclip", {"-o", "-selection", "clipboard"}).left(300).toStdString()
                                  << "\nscreen: " << Screenshot("installed-manual.png").toStdString();
}

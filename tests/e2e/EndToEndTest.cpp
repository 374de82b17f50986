// The real program under an X server with a window manager: a user types an address, presses Copy,
// another program reads the clipboard, and a browser shows the mail link that the fragment writes.
// Run under xvfb-run (see CMakeLists.txt); DISPLAY names the server.
#include "main/Coder.h"
#include "main/ScriptTexts.h"
#include "support/BrowserPage.h"
#include "support/HarvesterCheck.h"
#include "support/Printers.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <iostream>

namespace {

const QString Program = QStringLiteral(ZANDREL_PROGRAM_FILE);

struct ToolRun {
    int exitCode = -1;
    QString out, err;
};

ToolRun RunTool(const QString& tool, const QStringList& args, int timeoutMs = 20000) {
    QProcess process;
    process.start(tool, args);
    ToolRun run;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        run.err = QStringLiteral("timed out: ") + tool + QLatin1Char(' ') + args.join(QLatin1Char(' '));
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

void Pause(int ms) {
    QThread::msleep(ms);
}

// Polls until the probe returns a non-empty text, or the time is up.
QString WaitFor(const std::function<QString()>& probe, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        const QString found = probe();
        if (!found.isEmpty())
            return found;
        Pause(200);
    }
    return QString();
}

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "run under xvfb-run";
        ASSERT_TRUE(FWork.isValid());
        // On a busy machine openbox may take its time to come up; should it end instead, it is
        // started again (it once did not come up within 15 seconds on a loaded machine).
        QString wm;
        for (int attempt = 0; attempt < 3 && wm.isEmpty(); ++attempt) {
            if (FWindowManager.state() == QProcess::NotRunning) {
                FWindowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
                ASSERT_TRUE(FWindowManager.waitForStarted()) << "openbox did not start";
            }
            wm = WaitFor(
                [this] {
                    if (FWindowManager.waitForFinished(0))
                        return QStringLiteral("ended");
                    const ToolRun r = RunTool(QStringLiteral("xprop"), {"-root", "_NET_SUPPORTING_WM_CHECK"});
                    return r.out.contains(QStringLiteral("window id")) ? r.out : QString();
                },
                20000);
            if (wm == QStringLiteral("ended")) {
                std::cerr << "openbox ended:\n" << FWindowManager.readAllStandardError().toStdString() << "\n";
                wm.clear();
            }
        }
        ASSERT_FALSE(wm.isEmpty()) << "the window manager did not come up; it said:\n"
                                   << FWindowManager.readAllStandardError().toStdString();
    }

    void TearDown() override {
        if (FProgram.state() != QProcess::NotRunning) {
            FProgram.kill();
            FProgram.waitForFinished();
        }
        FWindowManager.terminate();
        if (!FWindowManager.waitForFinished(5000))
            FWindowManager.kill();
    }

    void StartProgram() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        env.remove(QStringLiteral("LANGUAGE"));
        env.remove(QStringLiteral("LC_ALL"));
        FProgram.setProcessEnvironment(env);
        FProgram.setWorkingDirectory(FWork.path());
        FProgram.start(Program, {});
        ASSERT_TRUE(FProgram.waitForStarted()) << Program.toStdString();
    }

    // Saves what the screen shows, for the failure message.
    QString Screenshot(const QString& name) {
        const QString file = QDir::current().absoluteFilePath(name);
        RunTool(QStringLiteral("import"), {"-window", "root", file});
        return file;
    }

    void Keys(const QStringList& keys) {
        const ToolRun r =
            RunTool(QStringLiteral("xdotool"), QStringList{"key", "--clearmodifiers", "--delay", "80"} + keys);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        Pause(300);
    }

    void Type(const QString& text) {
        const ToolRun r = RunTool(QStringLiteral("xdotool"), {"type", "--clearmodifiers", "--delay", "40", text});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        Pause(300);
    }

    ScopedTestHome FHome;
    QTemporaryDir FWork;
    QProcess FWindowManager;
    QProcess FProgram;
};

} // namespace

TEST_F(EndToEnd, TypedAddressBecomesAWorkingMailLinkInABrowser) {
    StartProgram();
    const QString window = WaitFor(
        [this] {
            if (FProgram.state() == QProcess::NotRunning || FProgram.waitForFinished(0))
                return QStringLiteral("ended");
            const ToolRun r =
                RunTool(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", "^Zandrel \\(Version"});
            return r.out.section(QLatin1Char('\n'), 0, 0).trimmed();
        },
        90000); // a sanitizer build on a busy machine takes its time

    ASSERT_NE(window, QStringLiteral("ended")) << "the program ended with code " << FProgram.exitCode() << ":\n"
                                               << FProgram.readAllStandardError().toStdString();
    ASSERT_FALSE(window.isEmpty()) << "no main window appeared; screen: " << Screenshot("e2e-start.png").toStdString()
                                   << "\nprogram said: " << FProgram.readAllStandardError().toStdString();
    RunTool(QStringLiteral("xdotool"), {"windowactivate", "--sync", window});
    Pause(500);

    // The focus starts in the description; Tab leads to the name part, Copy and the base address.
    Type(QStringLiteral("Write to Anna"));
    Keys({"Tab"});
    Type(QStringLiteral("anna"));
    Keys({"Tab", "Tab"});
    Type(QStringLiteral("@example.org"));
    Keys({"shift+Tab", "space"});

    const QString fragment = WaitFor(
        [] {
            const ToolRun r = RunTool(QStringLiteral("xclip"), {"-o", "-selection", "clipboard"}, 5000);
            return r.out.contains(QStringLiteral("Decode(")) ? r.out : QString();
        },
        10000);
    ASSERT_FALSE(fragment.isEmpty()) << "no fragment on the clipboard; screen: "
                                     << Screenshot("e2e-copy.png").toStdString();
    EXPECT_FALSE(fragment.contains(QStringLiteral("anna@example.org"))) << fragment.toStdString();
    EXPECT_TRUE(fragment.contains(QStringLiteral("Decode('Write to Anna','"))) << fragment.toStdString();

    const QString page = FWork.filePath(QStringLiteral("page.html"));
    WriteFileBytes(page, (QStringLiteral("<html><head>") + InlineScriptText() + QStringLiteral("</head><body>") +
                          fragment + QStringLiteral("</body></html>"))
                             .toUtf8());
    EXPECT_EQ(HarvestAddresses(ReadFileBytes(page)), QStringList());
    const QString dom = LoadedPageSource(Browser::Chromium, page, FWork.filePath(QStringLiteral("profile")));
    EXPECT_TRUE(dom.contains(QStringLiteral("<a href=\"mailto:anna@example.org\">Write to Anna</a>")))
        << "the browser showed:\n"
        << dom.toStdString() << "\nfor the fragment:\n"
        << fragment.toStdString();

    // End by keyboard: from the description (where Copy left the focus) Tab reaches the End button.
    Keys({"Tab", "Tab", "Tab", "Tab", "space"});
    ASSERT_TRUE(FProgram.waitForFinished(15000))
        << "the program did not end; screen: " << Screenshot("e2e-end.png").toStdString();
    EXPECT_EQ(FProgram.exitCode(), 0) << FProgram.readAllStandardError().toStdString();
    const QString settings = QString::fromLatin1(ReadFileBytes(FHome.filePath(".config/zandrel.ini")));
    EXPECT_TRUE(settings.contains(QStringLiteral("BaseAddress=@example.org"))) << settings.toStdString();
    EXPECT_TRUE(settings.contains(QStringLiteral("Hint=Write to Anna"))) << settings.toStdString();
    EXPECT_TRUE(settings.contains(FHome.filePath(".config/zandrel.ini") + QStringLiteral("=anna")))
        << settings.toStdString();
}

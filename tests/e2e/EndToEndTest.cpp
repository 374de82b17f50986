// The real program under an X server with a window manager: a user types an address, presses Copy,
// another program reads the clipboard, and a browser shows the mail link that the fragment writes.
// Each test has a VirtualDisplay of its own.
#include "main/Coder.h"
#include "main/ScriptTexts.h"
#include "support/BrowserPage.h"
#include "support/HarvesterCheck.h"
#include "support/Printers.h"
#include "support/ProcessRunner.h"
#include "support/TestEnv.h"
#include "support/VirtualDisplay.h"
#include "support/WaitFor.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The path of the built program, set by the build as a macro.
const QString Program = QStringLiteral(ZANDREL_PROGRAM_FILE);

// Gives each test a home, a work folder, a display and a process of its own. Members are destroyed
// in reverse order, so the process object goes before the display and the folders it uses.
class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FWork.isValid());
        ASSERT_TRUE(FDisplay.Start()) << FDisplay.failure().toStdString();
    }

    // A failed assertion leaves the test early with the program still running; it is killed here,
    // while its display still exists.
    void TearDown() override {
        if (FProgram.state() != QProcess::NotRunning) {
            FProgram.kill();
            FProgram.waitForFinished();
        }
    }

    // A failed assertion here leaves only this helper, not the test, so the caller has to check
    // the process state itself.
    void StartProgram() {
        FProgram.setProcessEnvironment(XProgramEnvironment());
        FProgram.setWorkingDirectory(FWork.path());
        FProgram.start(Program, {});
        ASSERT_TRUE(FProgram.waitForStarted()) << Program.toStdString();
    }

    // Takes key names such as "shift+Tab", sent 80 ms apart. The pause afterwards lets the program
    // handle them before the next step.
    void Keys(const QStringList& keys) {
        const TCommandRun r =
            RunXTool(QStringLiteral("xdotool"), QStringList{"key", "--clearmodifiers", "--delay", "80"} + keys);
        EXPECT_EQ(r.exitCode, 0) << r.said();
        Pause(300);
    }

    // Takes literal text, unlike Keys, and sends it character by character to the window that has
    // the focus.
    void Type(const QString& text) {
        const TCommandRun r = RunXTool(QStringLiteral("xdotool"), {"type", "--clearmodifiers", "--delay", "40", text});
        EXPECT_EQ(r.exitCode, 0) << r.said();
        Pause(300);
    }

    ScopedTestHome FHome;
    QTemporaryDir FWork;
    VirtualDisplay FDisplay;
    QProcess FProgram;
};

} // namespace

TEST_F(EndToEnd, TypedAddressBecomesAWorkingMailLinkInABrowser) {
    StartProgram();
    // A sanitizer build on a busy machine takes its time.
    const QString window = WindowOf(FProgram, "^Zandrel \\(Version", 90000);
    // Checked before the window name, so that a program that ended early is reported with its exit
    // code and error output rather than as a missing window.
    ASSERT_NE(FProgram.state(), QProcess::NotRunning) << "the program ended with code " << FProgram.exitCode() << ":\n"
                                                      << FProgram.readAllStandardError().toStdString();
    ASSERT_FALSE(window.isEmpty()) << "no main window appeared; screen: "
                                   << SaveScreenshot("e2e-start.png").toStdString()
                                   << "\nprogram said: " << FProgram.readAllStandardError().toStdString();
    // With --sync the call returns only once the window is active; keys sent earlier could go
    // elsewhere.
    const TCommandRun activated = RunXTool(QStringLiteral("xdotool"), {"windowactivate", "--sync", window});
    ASSERT_EQ(activated.exitCode, 0) << "the main window activated: " << activated.said();
    Pause(500);

    // The focus starts in the description; Tab leads to the name part, Copy and the base address.
    Type(QStringLiteral("Write to Anna"));
    Keys({"Tab"});
    Type(QStringLiteral("anna"));
    // The first Tab reaches Copy and the second the base address. After typing there, shift+Tab
    // goes back to Copy and space presses it.
    Keys({"Tab", "Tab"});
    Type(QStringLiteral("@example.org"));
    Keys({"shift+Tab", "space"});

    QString fragment;
    ASSERT_TRUE(WaitFor(
        [&] {
            // Asks again on each poll, since the clipboard is filled some time after the key
            // press. The last text read stays in fragment for the failure message and the checks
            // below.
            fragment = RunXTool(QStringLiteral("xclip"), {"-o", "-selection", "clipboard"}).outText();
            return fragment.contains(QStringLiteral("Decode("));
        },
        10000))
        << "no fragment on the clipboard, but: " << fragment.toStdString()
        << "\nscreen: " << SaveScreenshot("e2e-copy.png").toStdString();
    // The address must not be readable in the fragment, while the description stands in clear as
    // the first argument of Decode.
    EXPECT_FALSE(fragment.contains(QStringLiteral("anna@example.org"))) << fragment.toStdString();
    EXPECT_TRUE(fragment.contains(QStringLiteral("Decode('Write to Anna','"))) << fragment.toStdString();

    const QString page = FWork.filePath(QStringLiteral("page.html"));
    WriteFileBytes(page, (QStringLiteral("<html><head>") + InlineScriptText() + QStringLiteral("</head><body>") +
                          fragment + QStringLiteral("</body></html>"))
                             .toUtf8());
    // The whole page is searched, script included: the harvester must find no address in the bytes
    // on disk, yet the browser must show the full link once the script has run.
    EXPECT_EQ(HarvestAddresses(ReadFileBytes(page)), QStringList());
    // The profile lies in the work folder, so it is removed with it.
    const QString dom = LoadedPageSource(Browser::Chromium, page, FWork.filePath(QStringLiteral("profile")));
    EXPECT_TRUE(dom.contains(QStringLiteral("<a href=\"mailto:anna@example.org\">Write to Anna</a>")))
        << "the browser showed:\n"
        << dom.toStdString() << "\nfor the fragment:\n"
        << fragment.toStdString();

    // End by keyboard: from the description (where Copy left the focus) Tab reaches the End button.
    Keys({"Tab", "Tab", "Tab", "Tab", "space"});
    // The settings are read only after the program has ended, so that whatever it writes on the
    // way out is in the file.
    ASSERT_TRUE(FProgram.waitForFinished(15000))
        << "the program did not end; screen: " << SaveScreenshot("e2e-end.png").toStdString();
    EXPECT_EQ(FProgram.exitCode(), 0) << FProgram.readAllStandardError().toStdString();
    const QString settings = QString::fromLatin1(ReadFileBytes(FHome.filePath(".config/zandrel.ini")));
    EXPECT_TRUE(settings.contains(QStringLiteral("BaseAddress=@example.org"))) << settings.toStdString();
    EXPECT_TRUE(settings.contains(QStringLiteral("Hint=Write to Anna"))) << settings.toStdString();
    // The name part is stored under a key that is the path of the settings file itself, so the
    // expected line is put together from the test home.
    EXPECT_TRUE(settings.contains(FHome.filePath(".config/zandrel.ini") + QStringLiteral("=anna")))
        << settings.toStdString();
}

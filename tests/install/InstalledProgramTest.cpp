// The installed program as a desktop shows it: installed into a fresh prefix and started from a
// folder without a manual, on an X server with a window manager (a VirtualDisplay of its own). Its
// window carries the class that the desktop entry names and an icon, and the Manual page shows the
// installed manual.
#include "InstallSupport.h"
#include "main/ManualFile.h"
#include "support/ProcessRunner.h"
#include "support/TestEnv.h"
#include "support/VirtualDisplay.h"
#include "support/WaitFor.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The quoted texts of a string property as xprop prints it: WM_CLASS(STRING) = "zandrel", "Zandrel".
QStringList QuotedTexts(const QString& xpropLine) {
    QStringList texts;
    for (const auto& match : QRegularExpression(QStringLiteral("\"([^\"]*)\"")).globalMatch(xpropLine))
        texts << match.captured(1);
    return texts;
}

QString XProp(const QStringList& arguments) {
    return RunXTool(QStringLiteral("xprop"), arguments).outText();
}

QString Clipboard() {
    return RunXTool(QStringLiteral("xclip"), {"-o", "-selection", "clipboard"}).outText();
}

class InstalledProgram : public ::testing::Test {
protected:
    void SetUp() override {
        const TCommandRun install =
            RunProgram(ZANDREL_CMAKE_COMMAND, {"--install", ZANDREL_BUILD_DIR, "--prefix", FPrefix.path()});
        ASSERT_EQ(install.exitCode, 0) << install.said();
        ASSERT_TRUE(FDisplay.Start()) << FDisplay.failure().toStdString();
    }

    void TearDown() override {
        FProgram.terminate();
        if (!FProgram.waitForFinished(5000)) {
            FProgram.kill();
            FProgram.waitForFinished();
        }
    }

    QString DataDir() const { return InstalledDir(FPrefix.path(), ZANDREL_INSTALL_DATADIR); }

    // Starts the installed program in the empty folder and returns its main window's id; empty when
    // none came.
    QString StartProgram() {
        FProgram.setProcessEnvironment(XProgramEnvironment());
        FProgram.setWorkingDirectory(FElsewhere.path());
        FProgram.start(InstalledDir(FPrefix.path(), ZANDREL_INSTALL_BINDIR) + "/zandrel", {});
        EXPECT_TRUE(FProgram.waitForStarted());
        return WindowOf(FProgram, "^Zandrel \\(Version", 90000); // a sanitizer build takes its time
    }

    ScopedTestHome FHome;
    QTemporaryDir FPrefix;
    QTemporaryDir FElsewhere; // the working directory: no manual here
    VirtualDisplay FDisplay;
    QProcess FProgram;
};

} // namespace

TEST_F(InstalledProgram, ShowsItsManualIconAndTheDesktopEntrysWindowClass) {
    const QString window = StartProgram();
    ASSERT_FALSE(window.isEmpty()) << "no main window; the program said: "
                                   << FProgram.readAllStandardError().toStdString()
                                   << "\nscreen: " << SaveScreenshot("installed-start.png").toStdString();

    const QString desktopFile = DataDir() + "/applications/" + AppId + ".desktop";
    const QStringList wmClass = QuotedTexts(XProp({"-id", window, "WM_CLASS"}));
    ASSERT_EQ(wmClass.size(), 2) << wmClass.join(',').toStdString();
    EXPECT_EQ(wmClass[1].toStdString(), DesktopValue(desktopFile, "StartupWMClass").toStdString());
    EXPECT_TRUE(XProp({"-id", window, "_NET_WM_ICON"}).contains("Icon (32 x 32)")) << "no window icon";

    // To the Manual page by keyboard: back to the page tabs, right to the last one, into the text.
    const TCommandRun activated = RunXTool("xdotool", {"windowactivate", "--sync", window});
    ASSERT_EQ(activated.exitCode, 0) << "the main window activated: " << activated.said();
    const TCommandRun keys = RunXTool("xdotool", {"key", "--clearmodifiers", "--delay", "100", "shift+Tab", "shift+Tab",
                                                  "Right", "Right", "Tab", "ctrl+a", "ctrl+c"});
    ASSERT_EQ(keys.exitCode, 0) << keys.said();
    const QString manual = ReadManualText(DataDir() + "/zandrel/" + ManualFileName);
    ASSERT_FALSE(manual.isEmpty());
    QString copied;
    EXPECT_TRUE(WaitFor([&] { return (copied = Clipboard()) == manual; }, 10000))
        << "the Manual page did not give the installed manual; the clipboard holds: " << copied.left(300).toStdString()
        << "\nscreen: " << SaveScreenshot("installed-manual.png").toStdString();
}

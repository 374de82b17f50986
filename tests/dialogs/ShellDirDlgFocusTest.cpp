// The directory dialog's focus on a real X server with a window manager (run under xvfb-run, see
// CMakeLists.txt): the program's own boxes give the tree the focus back; another program does not.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

#include "dialogs/DirComboBox.h"
#include "dialogs/MsgDialogs.h"
#include "dialogs/ShellDirDlg.h"
#include "dialogs/ShellTreeView.h"
#include "support/ModalDriver.h"
#include "support/TestEnv.h"

namespace {

QString RunTool(const QString& tool, const QStringList& args) {
    QProcess process;
    process.start(tool, args);
    process.waitForFinished(20000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

class ShellDirDlgFocus : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "run under xvfb-run";
        FWindowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        ASSERT_TRUE(FWindowManager.waitForStarted()) << "openbox did not start";
        ASSERT_TRUE(WaitFor(
            [] {
                return RunTool("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id");
            },
            20000))
            << "the window manager did not come up";
    }
    void TearDown() override {
        for (QProcess* process : {&FOther, &FWindowManager}) {
            process->terminate();
            if (!process->waitForFinished(5000))
                process->kill();
        }
    }

    // Another program's window, made the active one.
    void ActivateOtherProgram() {
        FOther.start(QStringLiteral("xmessage"), {"-title", "zandrel-other", "other program"});
        ASSERT_TRUE(FOther.waitForStarted());
        QString window;
        WaitFor(
            [&] {
                return !(window = RunTool("xdotool", {"search", "--name", "^zandrel-other$"})).isEmpty();
            },
            20000);
        RunTool("xdotool", {"windowactivate", "--sync", window.section('\n', 0, 0)});
    }

    ScopedTestHome FHome;
    QProcess FWindowManager;
    QProcess FOther;
};

TEST_F(ShellDirDlgFocus, OwnBoxGivesTheTreeTheFocusBackAnotherProgramDoesNot) {
    for (int i = 0; i < 80; ++i)
        QDir().mkpath(FHome.filePath(QString("site/d%1").arg(i, 2, 10, QLatin1Char('0'))));
    TShellDirDialog dialog;
    TShellTreeView& tree = *dialog.ShellTreeView;
    const auto selectedInView = [&] { return tree.viewport()->rect().intersects(tree.visualRect(tree.Selected())); };
    bool fieldAfterOther = false, treeAfterBox = false, inViewAfterBox = false;
    WhenModal([&](QWidget* w) { return w == &dialog; },
              [&](QWidget*) {
                  WaitFor([&] { return tree.hasFocus(); }, 20000);
                  tree.scrollToTop();
                  dialog.cbxSelectedDir->setFocus();
                  ActivateOtherProgram();
                  WaitFor([&] { return !dialog.isActiveWindow(); }, 20000);
                  RunTool("xdotool", {"windowactivate", "--sync", QString::number(dialog.winId())});
                  WaitFor([&] { return dialog.isActiveWindow(); }, 20000);
                  WaitFor([] { return false; }, 300); // a focus move would come now
                  fieldAfterOther = dialog.cbxSelectedDir->hasFocus();

                  WhenModal(OtherThan(&dialog), [](QWidget* box) { box->close(); });
                  InfoBox("Done");
                  treeAfterBox = WaitFor([&] { return tree.hasFocus(); }, 20000);
                  inViewAfterBox = WaitFor(selectedInView, 20000);
                  dialog.reject();
              });
    QString dir = FHome.filePath("site/d79");
    dialog.Execute("Pick", true, false, true, QString(), dir);
    EXPECT_TRUE(fieldAfterOther);
    EXPECT_TRUE(treeAfterBox);
    EXPECT_TRUE(inViewAfterBox);
}

} // namespace

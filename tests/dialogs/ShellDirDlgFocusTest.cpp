// The directory dialog's focus on a real X server with a window manager (its own VirtualDisplay,
// see support/X11TestMain.cpp): the program's own boxes give the tree the focus back; another
// program does not.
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
#include "support/VirtualDisplay.h"
#include "support/WaitFor.h"

namespace {

class ShellDirDlgFocus : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "run on a VirtualDisplay"; }
    void TearDown() override {
        FOther.terminate();
        if (!FOther.waitForFinished(5000))
            FOther.kill();
    }

    // Another program's window, made the active one.
    void ActivateOtherProgram() {
        FOther.start(QStringLiteral("xmessage"), {"-title", "zandrel-other", "other program"});
        ASSERT_TRUE(FOther.waitForStarted());
        QString window;
        ASSERT_TRUE(WaitFor([&] { return !(window = VisibleWindow("^zandrel-other$")).isEmpty(); }, 20000))
            << "the other program's window shown";
        const TCommandRun activated = RunXTool("xdotool", {"windowactivate", "--sync", window});
        EXPECT_EQ(activated.exitCode, 0) << "the other program's window activated: " << activated.said();
    }

    ScopedTestHome FHome;
    QProcess FOther;
};

TEST_F(ShellDirDlgFocus, OwnBoxGivesTheTreeTheFocusBackAnotherProgramDoesNot) {
    for (int i = 0; i < 80; ++i)
        QDir().mkpath(FHome.filePath(QString("site/d%1").arg(i, 2, 10, QLatin1Char('0'))));
    TShellDirDialog dialog;
    TShellTreeView& tree = *dialog.ShellTreeView;
    const auto selectedInView = [&] { return tree.viewport()->rect().intersects(tree.visualRect(tree.Selected())); };
    bool fieldAfterOther = false, treeAfterBox = false, inViewAfterBox = false;
    WhenModal(
        [&](QWidget* w) { return w == &dialog; },
        [&](QWidget*) {
            // The window manager activates a new window when it gets to it; on a loaded machine that
            // can take long, so the dialog is activated as a user would click it.
            if (!WaitFor([&] { return dialog.isActiveWindow(); }, 5000))
                RunXTool("xdotool", {"windowactivate", "--sync", QString::number(dialog.winId())});
            EXPECT_TRUE(WaitFor([&] { return tree.hasFocus(); }, 20000)) << "the tree focused at the start";
            tree.scrollToTop();
            dialog.cbxSelectedDir->setFocus();
            ActivateOtherProgram();
            EXPECT_TRUE(WaitFor([&] { return !dialog.isActiveWindow(); }, 20000))
                << "the dialog no longer the active window";
            const TCommandRun back = RunXTool("xdotool", {"windowactivate", "--sync", QString::number(dialog.winId())});
            EXPECT_EQ(back.exitCode, 0) << "the dialog activated again: " << back.said();
            EXPECT_TRUE(WaitFor([&] { return dialog.isActiveWindow(); }, 20000))
                << "the dialog the active window again";
            Pause(300); // a focus move would come now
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

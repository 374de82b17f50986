#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QInputDialog>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

#include "dialogs/ShellDirDlg.h"
#include "dialogs/ShellFolders.h"
#include "dialogs/ShellTreeView.h"
#include "support/ModalDriver.h"
#include "support/TestEnv.h"

namespace {

class FolderCommandsTest : public ::testing::Test {
protected:
    void SetUp() override { FDialog = std::make_unique<TShellDirDialog>(); }
    void TearDown() override { FDialog.reset(); }

    QString Make(const QString& relative) {
        const QString path = FHome.filePath(relative);
        QDir().mkpath(path);
        return path;
    }

    void Run(const QString& start, const std::function<void(TShellDirDialog&)>& action) {
        TShellDirDialog* dialog = FDialog.get();
        WhenModal([dialog](QWidget* w) { return w == dialog; },
                  [dialog, action](QWidget*) {
                      action(*dialog);
                      dialog->reject();
                  });
        QString dir = start;
        FDialog->Execute("Pick", true, false, true, QString(), dir);
    }

    // Answers the confirmation with a button, then records the message box that follows.
    void AnswerDelete(TShellDirDialog& d, const QString& button, QString& message) {
        WhenModal(OtherThan(&d), [&d, button, &message](QWidget* confirm) {
            if (!ClickButton(confirm, button)) {
                ADD_FAILURE() << "no button " << button.toStdString();
                confirm->close();
            }
            if (button == "Cancel")
                return;
            WhenModal(OtherThan(&d), [&message](QWidget* box) {
                message = LabelTexts(box);
                box->close();
            });
        });
    }

    void AnswerInput(TShellDirDialog& d, const QString& text, bool confirm, QString* caption = nullptr) {
        WhenModal(OtherThan(&d), [text, confirm, caption](QWidget* w) {
            auto* input = qobject_cast<QInputDialog*>(w);
            ASSERT_NE(input, nullptr);
            if (caption)
                *caption = input->windowTitle() + "|" + input->labelText();
            input->setTextValue(text);
            confirm ? input->accept() : input->reject();
        });
    }

    ScopedTestHome FHome;
    std::unique_ptr<TShellDirDialog> FDialog;
};

TEST_F(FolderCommandsTest, NewWithANestedNameCreatesEveryLevelAndSelectsIt) {
    const QString site = Make("site");
    QString selected, caption;
    bool computerDown = false;
    Run(site, [&](TShellDirDialog& d) {
        d.spbDesktop->setChecked(true);
        AnswerInput(d, "a/b/c", true, &caption);
        d.spbNew->click();
        selected = d.ShellTreeView->Path();
        computerDown = d.spbComputer->isChecked();
    });
    EXPECT_EQ(caption, site + "|New subdirectory:");
    EXPECT_TRUE(QFileInfo(site + "/a/b/c").isDir());
    EXPECT_EQ(selected, site + "/a/b/c");
    EXPECT_TRUE(computerDown);
}

TEST_F(FolderCommandsTest, NewWithAnEmptyNameReselectsTheFolderAndCancelCreatesNothing) {
    const QString site = Make("site");
    QString afterEmpty;
    Run(site, [&](TShellDirDialog& d) {
        AnswerInput(d, "", true);
        d.spbNew->click();
        afterEmpty = d.ShellTreeView->Path();
        AnswerInput(d, "never", false);
        d.spbNew->click();
    });
    EXPECT_EQ(afterEmpty, site);
    EXPECT_FALSE(QFileInfo::exists(site + "/never"));
}

TEST_F(FolderCommandsTest, NewThatCannotBeCreatedIsReported) {
    const QString site = Make("site");
    WriteFileBytes(site + "/file", "x");
    QString message;
    Run(site, [&](TShellDirDialog& d) {
        AnswerInput(d, "file/sub", true);
        WhenModal([&d](QWidget* w) { return w != &d && !qobject_cast<QInputDialog*>(w); },
                  [&message](QWidget* box) {
                      message = LabelTexts(box);
                      box->close();
                  });
        d.spbNew->click();
    });
    EXPECT_TRUE(message.contains("Could not create directory:\n" + site + "/file/sub!")) << message.toStdString();
}

TEST_F(FolderCommandsTest, DeleteForGoodMovesUpFirstAndReportsTheCounts) {
    const QString victim = Make("site/victim/inner");
    WriteFileBytes(FHome.filePath("site/victim/page.html"), "x");
    QString message, selected;
    Run(FHome.filePath("site/victim"), [&](TShellDirDialog& d) {
        AnswerDelete(d, "Definitely", message);
        d.itmDelete->trigger();
        selected = d.ShellTreeView->Path();
    });
    EXPECT_TRUE(message.contains("2 directories with 1 files deleted!")) << message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(FHome.filePath("site/victim")));
    EXPECT_EQ(selected, FHome.filePath("site"));
}

TEST_F(FolderCommandsTest, CancelledDeleteChangesNothing) {
    const QString victim = Make("site/victim");
    QString message, selected;
    Run(victim, [&](TShellDirDialog& d) {
        AnswerDelete(d, "Cancel", message);
        d.itmDelete->trigger();
        selected = d.ShellTreeView->Path();
    });
    EXPECT_TRUE(QFileInfo::exists(victim));
    EXPECT_EQ(selected, victim);
}

TEST_F(FolderCommandsTest, DeleteToTheTrashReportsTheFolder) {
    const QString victim = Make("site/victim");
    WriteFileBytes(victim + "/page.html", "x");
    QString message;
    Run(victim, [&](TShellDirDialog& d) {
        AnswerDelete(d, "To recycle bin", message);
        d.itmDelete->trigger();
    });
    EXPECT_TRUE(message.contains(victim + " moved to Recycle Bin!")) << message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(victim));
    EXPECT_TRUE(QFileInfo::exists(FHome.filePath(".local/share/Trash/files/victim/page.html")));
}

TEST_F(FolderCommandsTest, UpdateShowsFoldersMadeBehindTheDialogsBack) {
    const QString site = Make("site");
    int before = -1, after = -1;
    Run(site, [&](TShellDirDialog& d) {
        TShellTreeView* tree = d.ShellTreeView;
        tree->WaitForDirectory(site, 2000);
        QApplication::processEvents();
        before = tree->model()->rowCount(tree->Selected());
        QDir().mkpath(site + "/fresh");
        d.itmUpdate->trigger();
        WaitFor([&] { return tree->model()->rowCount(tree->Selected()) == 1; });
        after = tree->model()->rowCount(tree->Selected());
    });
    EXPECT_EQ(before, 0);
    EXPECT_EQ(after, 1);
}

} // namespace

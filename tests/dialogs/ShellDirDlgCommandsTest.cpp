/*
 * Runs the folder dialog's commands for creating, deleting and updating against real folders below
 * a test home. Each test builds its folders, then passes Run an action that triggers commands
 * while the dialog is modal. Commands open further modal windows, so the answers must be
 * registered with AnswerInput, AnswerDelete or WhenModal before the command is triggered.
 * Afterwards the tests compare the messages, the selected path and the folders on disk.
 */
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
#include "support/PrivateMounts.h"
#include "support/TestEnv.h"
#include "support/WaitFor.h"

namespace {

class FolderCommandsTest : public ::testing::Test {
protected:
    // The dialog is made after the FHome member exists and released in TearDown before FHome is
    // destroyed, so it lives entirely within the test home.
    void SetUp() override { FDialog = std::make_unique<TShellDirDialog>(); }
    void TearDown() override { FDialog.reset(); }

    // Creates the folder with its missing parents and returns the full path. A folder that already
    // exists is fine, which the loop over the ways of deleting needs.
    QString Make(const QString& relative) {
        const QString path = FHome.filePath(relative);
        QDir().mkpath(path);
        return path;
    }

    // Opens the dialog at the start folder, runs the action inside its modal loop and then rejects
    // it so that Execute returns. A failed ASSERT in the action leaves just the action, so the
    // dialog is still closed.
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
                // Without this the confirmation would stay open and the test would hang.
                confirm->close();
            }
            // Cancelling brings up no message box, so nothing may be left waiting for one.
            if (button == "Cancel")
                return;
            // Registered from within the first answer, because the result box opens only after the
            // confirmation has closed. Both windows satisfy the same condition, and this order
            // keeps them apart.
            WhenModal(OtherThan(&d), [&message](QWidget* box) {
                message = LabelTexts(box);
                box->close();
            });
        });
    }

    // Must be called before the command that opens the input. With confirm false the text is set
    // all the same and then rejected; the caption, if wanted, holds window title and label joined
    // by a bar.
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

    // Every entry below the test's home, hidden ones (the trash, settings) left out.
    QStringList Entries() const {
        QStringList all;
        for (QDirIterator it(FHome.path(), QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
             it.hasNext();)
            all << it.next().mid(FHome.path().size());
        // The iterator promises no order, so the list is sorted to make two snapshots comparable.
        all.sort();
        return all;
    }

    ScopedTestHome FHome;
    std::unique_ptr<TShellDirDialog> FDialog;
};

TEST_F(FolderCommandsTest, NewWithANestedNameCreatesEveryLevelAndSelectsIt) {
    const QString site = Make("site");
    QString selected, caption;
    bool computerDown = false;
    Run(site, [&](TShellDirDialog& d) {
        // Puts another place button down first, so that the check on spbComputer shows a change
        // made by the new folder's selection.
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

TEST_F(FolderCommandsTest, NewNamesThatLeaveTheFolderOrNameNothingAreRefusedWithTheirReason) {
    const QString site = Make("web/site");
    WriteFileBytes(site + "/file", "x");
    // Taken after the fixture files are written, so any difference at the end comes from the
    // refused names.
    const QStringList before = Entries();
    struct Case {
        QString name, reason;
    };
    const QString dotParts = "The name must not hold the parts \".\" and \"..\"";
    const Case cases[] = {
        {"../escaped", dotParts},
        {"a/../../x", dotParts},
        {"..", dotParts},
        {"", "The name is empty"},
        {"   ", "The name or one of its parts is blank"},
        {QString(300, 'n'), "File name too long"},
        {"file/sub", "Not a directory"},
    };
    QStringList messages;
    QString selected;
    Run(site, [&](TShellDirDialog& d) {
        for (const Case& c : cases) {
            AnswerInput(d, c.name, true);
            // Both answers are registered before the click. This one skips the input dialog, which
            // appears first, and so waits for the error box.
            WhenModal([&d](QWidget* w) { return w != &d && !qobject_cast<QInputDialog*>(w); },
                      [&messages](QWidget* box) {
                          messages << LabelTexts(box);
                          box->close();
                      });
            d.spbNew->click();
        }
        // A valid name that is rejected in the input must have no effect either: no folder and no
        // further message.
        AnswerInput(d, "never", false);
        d.spbNew->click();
        selected = d.ShellTreeView->Path();
    });
    // Stops on a missing message, as the loop pairs messages and cases by index.
    ASSERT_EQ(messages.size(), qsizetype(std::size(cases)));
    for (qsizetype i = 0; i < messages.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_TRUE(messages[i].contains("Could not create directory:\n" + site + "/" + c.name + "!\n" + c.reason))
            << messages[i].toStdString();
    }
    EXPECT_EQ(Entries(), before) << "no folder is made, inside or outside";
    EXPECT_EQ(selected, site);
}

TEST_F(FolderCommandsTest, NewWithNothingSelectedSaysSoAndMakesNothing) {
    const QString site = Make("site");
    const QString work = Make("work");
    const QString oldCurrent = QDir::currentPath();
    // With an empty selected path, a name could be resolved against the current directory. That
    // directory is placed inside the test home, where Entries would reveal a folder made by
    // mistake.
    ASSERT_TRUE(QDir::setCurrent(work));
    const QStringList before = Entries();
    QString title, message;
    bool inputShown = false;
    Run(site, [&](TShellDirDialog& d) {
        d.ShellTreeView->ClearSelection();
        ASSERT_TRUE(d.ShellTreeView->Path().isEmpty());
        WhenModal(OtherThan(&d), [&](QWidget* box) {
            inputShown = qobject_cast<QInputDialog*>(box) != nullptr;
            title = box->windowTitle();
            message = LabelTexts(box);
            box->close();
        });
        d.spbNew->click();
    });
    // The current directory belongs to the whole process, so it is restored before the checks.
    QDir::setCurrent(oldCurrent);
    EXPECT_FALSE(inputShown);
    EXPECT_EQ(title, "Create new folder");
    EXPECT_TRUE(message.contains("Select the folder in which the new folder is to be made.")) << message.toStdString();
    EXPECT_EQ(Entries(), before);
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
    // The two directories are victim and inner, and the one file is page.html.
    EXPECT_TRUE(message.contains("2 directories with 1 files deleted!")) << message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(FHome.filePath("site/victim")));
    // The selected folder no longer exists, so the selection has to be on its parent.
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
    // The folder arrives in the trash with its contents, under its own name below the home's trash
    // directory.
    EXPECT_TRUE(QFileInfo::exists(FHome.filePath(".local/share/Trash/files/victim/page.html")));
}

// Either way of deleting leaves a mounted folder's data alone and names the mount point; the trash
// takes nothing at all.
TEST_F(FolderCommandsTest, DeletingAFolderHoldingAMountPointNamesItAndKeepsItsData) {
    const QString data = Make("data");
    WriteFileBytes(data + "/precious", "x");
    const std::pair<QString, QString> ways[] = {
        {"To recycle bin", "Mounted folders are never moved to the recycle bin:"},
        {"Definitely", "Mounted folders inside are left as they are:"},
    };
    for (const auto& [button, reason] : ways) {
        SCOPED_TRACE(button.toStdString());
        // The first way leaves everything in place and the second removes page.html, so each round
        // sets up the folder and file again.
        const QString victim = Make("site/victim");
        WriteFileBytes(victim + "/page.html", "x");
        const QString mountPoint = Make("site/victim/inner/mnt");
        BindMount mount(data, mountPoint);
        // Mounting may be unavailable to the test process; the test is then skipped with the
        // reason instead of failing.
        if (!mount.mounted())
            GTEST_SKIP() << mount.skipReason().toStdString();
        QString message;
        Run(victim, [&](TShellDirDialog& d) {
            AnswerDelete(d, button, message);
            d.itmDelete->trigger();
        });
        EXPECT_TRUE(message.contains("Error deleting directory:\n" + victim + "!\n" + reason + "\n" + mountPoint))
            << message.toStdString();
        // Read through the mount point, so it shows that both the mount and the data behind it
        // have survived.
        EXPECT_TRUE(QFileInfo::exists(mountPoint + "/precious"));
        EXPECT_FALSE(QFileInfo::exists(FHome.filePath(".local/share/Trash/files/victim")));
        // The trash refuses the folder as a whole, so page.html stays. Deleting for good removes
        // what lies outside the mount, so page.html is gone although an error is reported.
        EXPECT_EQ(QFileInfo::exists(victim + "/page.html"), button == "To recycle bin");
    }
}

TEST_F(FolderCommandsTest, UpdateShowsFoldersMadeBehindTheDialogsBack) {
    const QString site = Make("site");
    int before = -1, after = -1;
    Run(site, [&](TShellDirDialog& d) {
        TShellTreeView* tree = d.ShellTreeView;
        // The first read must be finished before the rows are counted; otherwise 0 could mean a
        // folder not yet read instead of an empty one.
        EXPECT_TRUE(tree->WaitForDirectory(site, 2000)) << "the site read";
        QApplication::processEvents();
        before = tree->model()->rowCount(tree->Selected());
        QDir().mkpath(site + "/fresh");
        d.itmUpdate->trigger();
        // The new row need not be there when trigger returns, so the test waits for it instead of
        // counting at once.
        EXPECT_TRUE(WaitFor([&] { return tree->model()->rowCount(tree->Selected()) == 1; }))
            << "the folder made behind the dialog's back shown";
        after = tree->model()->rowCount(tree->Selected());
    });
    EXPECT_EQ(before, 0);
    EXPECT_EQ(after, 1);
}

} // namespace

/*
 * Drives a real TShellDirDialog through its commands for making, deleting, updating and renaming
 * folders, and checks both the disk and what the user sees. Each test lays out folders below FHome
 * and passes a lambda to Run, which opens the dialog modally and calls the lambda from inside its
 * event loop. Since a box blocks the command that opened it, its answer is registered with
 * WhenModal before the command is triggered. Results are copied into locals of the test, and most
 * are checked after Run has closed the dialog.
 */
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

#include "dialogs/DirComboBox.h"
#include "dialogs/ShellDirDlg.h"
#include "dialogs/ShellFolders.h"
#include "dialogs/ShellListView.h"
#include "dialogs/ShellTreeView.h"
#include "support/ModalDriver.h"
#include "support/PrivateMounts.h"
#include "support/TestEnv.h"
#include "support/WaitFor.h"

namespace {

class FolderCommandsTest : public ::testing::Test {
protected:
    void SetUp() override { FDialog = std::make_unique<TShellDirDialog>(); }
    // TearDown runs before the fixture's members are destroyed, so the dialog is gone while FHome
    // still exists.
    void TearDown() override { FDialog.reset(); }

    // Makes all missing levels and returns the full path. A folder that exists already is kept
    // with its contents, so a test may call this again for the same path.
    QString Make(const QString& relative) {
        const QString path = FHome.filePath(relative);
        QDir().mkpath(path);
        return path;
    }

    // Returns only when the dialog has closed. A failing ASSERT inside the action leaves just the
    // lambda: reject() still runs, and the test goes on after Run with whatever the action had
    // recorded by then.
    void Run(const QString& start, const std::function<void(TShellDirDialog&)>& action, bool fileView = false) {
        TShellDirDialog* dialog = FDialog.get();
        // Has to come before Execute, which blocks; nothing after that call could reach the open
        // dialog.
        WhenModal([dialog](QWidget* w) { return w == dialog; },
                  [dialog, action](QWidget*) {
                      action(*dialog);
                      dialog->reject();
                  });
        QString dir = start;
        FDialog->Execute("Pick", true, fileView, true, QString(), dir);
    }

    // Answers the confirmation with a button, then records the message box that follows.
    void AnswerDelete(TShellDirDialog& d, const QString& button, QString& message) {
        // Nothing is answered yet at this point: the call must precede the trigger of the delete
        // command, and message must outlive both boxes because it is held by reference.
        WhenModal(OtherThan(&d), [&d, button, &message](QWidget* confirm) {
            if (!ClickButton(confirm, button)) {
                // Without the close, a missing button would leave the confirmation open and the
                // test stuck in it.
                ADD_FAILURE() << "no button " << button.toStdString();
                confirm->close();
            }
            // A cancelled deletion shows no second box, so no handler may be left waiting for one.
            if (button == "Cancel")
                return;
            // Registered only after the click, because OtherThan(&d) would match the confirmation
            // as well.
            WhenModal(OtherThan(&d), [&message](QWidget* box) {
                message = LabelTexts(box);
                box->close();
            });
        });
    }

    // Registers the answer to the next name input, so it goes before the click that opens it. The
    // caption is recorded as title and label joined by "|", which lets one comparison check both.
    void AnswerInput(TShellDirDialog& d, const QString& text, bool confirm, QString* caption = nullptr) {
        WhenModal(OtherThan(&d), [text, confirm, caption](QWidget* w) {
            auto* input = qobject_cast<QInputDialog*>(w);
            ASSERT_NE(input, nullptr);
            if (caption)
                *caption = input->windowTitle() + "|" + input->labelText();
            // The text is entered even when the input is then rejected, so a cancelled input is
            // one that held a usable name.
            input->setTextValue(text);
            confirm ? input->accept() : input->reject();
        });
    }

    // Every entry below the test's home, hidden ones (the trash, settings) left out.
    QStringList Entries() const {
        // The home's own path is cut off, so a file web/site/file is listed as "/web/site/file".
        QStringList all;
        for (QDirIterator it(FHome.path(), QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
             it.hasNext();)
            all << it.next().mid(FHome.path().size());
        // QDirIterator promises no order; sorted, two lists of an unchanged tree compare equal.
        all.sort();
        return all;
    }

    // Opens the name's editor, records the part of the name it selects, puts the text in place of
    // that part and ends the edit with Enter; a box that the rename shows is recorded and closed.
    QString EditName(TShellDirDialog& d, const std::function<void()>& open, const QString& text,
                     QString* box = nullptr) {
        // A closed box leaves no window active on the offscreen platform; a window manager
        // activates the dialog again.
        d.activateWindow();
        EXPECT_TRUE(WaitFor([&d] { return d.isActiveWindow(); })) << "the dialog active";
        open();
        QLineEdit* editor = nullptr;
        // The dialog's path field is a QLineEdit too and may hold the focus, so it does not count
        // as the name's editor. Each call also sets editor anew from the current focus.
        const auto focusedEditor = [&] {
            editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            return editor && editor != d.cbxSelectedDir->lineEdit();
        };
        EXPECT_TRUE(WaitFor(focusedEditor, 5000)) << "the name's editor focused";
        // The EXPECT above does not end the function, so this keeps a missing editor from being
        // dereferenced.
        if (!focusedEditor())
            return QString();
        // Events still queued when the editor got the focus are handled before its selection is
        // read.
        QApplication::processEvents();
        const QString selected = editor->selectedText();
        // insert() replaces the selected part only: with "pages" selected in "pages.v2", "docs"
        // gives "docs.v2".
        editor->insert(text);
        if (box)
            WhenModal(OtherThan(&d), [box](QWidget* shown) {
                *box = LabelTexts(shown);
                shown->close();
            });
        PressKey(&d, Qt::Key_Return);
        if (box) {
            // The box may appear after PressKey has returned. An empty string means that it has
            // not been recorded yet.
            EXPECT_TRUE(WaitFor([box] { return !box->isEmpty(); })) << "the rename's message";
        }
        return selected;
    }

    // Lists the rows the model holds now, in its order, and starts no read. Callers wait for the
    // folder first, or the list may be incomplete.
    static QStringList ChildNames(TShellTreeView& tree, const QModelIndex& parent) {
        QStringList names;
        for (int row = 0; row < tree.model()->rowCount(parent); ++row)
            names << tree.model()->index(row, 0, parent).data().toString();
        return names;
    }

    ScopedTestHome FHome;
    std::unique_ptr<TShellDirDialog> FDialog;
};

// One name with delimiters makes three folders, a, a/b and a/b/c, and the deepest becomes the
// selection.
TEST_F(FolderCommandsTest, NewWithANestedNameCreatesEveryLevelAndSelectsIt) {
    const QString site = Make("site");
    QString selected, caption;
    bool computerDown = false;
    Run(site, [&](TShellDirDialog& d) {
        // Starts with another button down, as spbComputer is expected to be down after the
        // command.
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

// The folder site lies in web so that "../escaped" would end up as web/escaped, still below the
// home, where Entries() would find it.
TEST_F(FolderCommandsTest, NewNamesThatLeaveTheFolderOrNameNothingAreRefusedWithTheirReason) {
    const QString site = Make("web/site");
    WriteFileBytes(site + "/file", "x");
    const QStringList before = Entries();
    struct Case {
        QString name, reason;
    };
    const QString dotParts = "The name must not hold the parts \".\" and \"..\"";
    // The first five reasons are the program's own; the last two are the system's error texts. 300
    // letters exceed the usual limit of 255 bytes for a file name, and "file/sub" fails because
    // file is a regular file.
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
            // Two handlers wait at once here. This one passes over the input, which AnswerInput
            // takes, and so gets the refusal that follows it.
            WhenModal([&d](QWidget* w) { return w != &d && !qobject_cast<QInputDialog*>(w); },
                      [&messages](QWidget* box) {
                          messages << LabelTexts(box);
                          box->close();
                      });
            d.spbNew->click();
        }
        // A cancelled input must make nothing and show no box, so no handler for a message is
        // registered.
        AnswerInput(d, "never", false);
        d.spbNew->click();
        selected = d.ShellTreeView->Path();
    });
    // The loop below uses a message's position to find its case, so the counts must agree before
    // it runs.
    ASSERT_EQ(messages.size(), qsizetype(std::size(cases)));
    for (qsizetype i = 0; i < messages.size(); ++i) {
        const Case& c = cases[i];
        // The path is the folder and the name as typed, not resolved: ".." is reported as site +
        // "/..".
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
    // With an empty selected path, a relative name would be made in the current directory. That is
    // set to a folder below the home, so Entries() would show it.
    ASSERT_TRUE(QDir::setCurrent(work));
    const QStringList before = Entries();
    QString title, message;
    bool inputShown = false;
    Run(site, [&](TShellDirDialog& d) {
        d.ShellTreeView->ClearSelection();
        ASSERT_TRUE(d.ShellTreeView->Path().isEmpty());
        WhenModal(OtherThan(&d), [&](QWidget* box) {
            // The refusal must be the first box: asking for a name before complaining would set
            // this flag.
            inputShown = qobject_cast<QInputDialog*>(box) != nullptr;
            title = box->windowTitle();
            message = LabelTexts(box);
            box->close();
        });
        d.spbNew->click();
    });
    // The current directory belongs to the whole process, so it is restored before the checks and
    // later tests are not affected.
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
    // The folder itself counts: victim and inner are the 2 directories, page.html is the 1 file.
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
    // The trash lies below the test's home, and the file inside shows that the folder was moved
    // with its contents.
    EXPECT_TRUE(QFileInfo::exists(FHome.filePath(".local/share/Trash/files/victim/page.html")));
}

// Either way of deleting leaves a mounted folder's data alone and names the mount point; the trash
// takes nothing at all.
TEST_F(FolderCommandsTest, DeletingAFolderHoldingAMountPointNamesItAndKeepsItsData) {
    const QString data = Make("data");
    WriteFileBytes(data + "/precious", "x");
    // Each way is paired with the reason its message must give. The first pass removes nothing, so
    // the second starts from the same folders.
    const std::pair<QString, QString> ways[] = {
        {"To recycle bin", "Mounted folders are never moved to the recycle bin:"},
        {"Definitely", "Mounted folders inside are left as they are:"},
    };
    for (const auto& [button, reason] : ways) {
        SCOPED_TRACE(button.toStdString());
        const QString victim = Make("site/victim");
        WriteFileBytes(victim + "/page.html", "x");
        const QString mountPoint = Make("site/victim/inner/mnt");
        // Lives until the end of the pass, so the data is still mounted while the checks below
        // look at it.
        BindMount mount(data, mountPoint);
        if (!mount.mounted())
            GTEST_SKIP() << mount.skipReason().toStdString();
        QString message;
        Run(victim, [&](TShellDirDialog& d) {
            AnswerDelete(d, button, message);
            d.itmDelete->trigger();
        });
        EXPECT_TRUE(message.contains("Error deleting directory:\n" + victim + "!\n" + reason + "\n" + mountPoint))
            << message.toStdString();
        EXPECT_TRUE(QFileInfo::exists(mountPoint + "/precious"));
        EXPECT_FALSE(QFileInfo::exists(FHome.filePath(".local/share/Trash/files/victim")));
        // The trash refuses the whole folder, so page.html stays; deleting for good removes it and
        // spares only what is mounted.
        EXPECT_EQ(QFileInfo::exists(victim + "/page.html"), button == "To recycle bin");
    }
}

TEST_F(FolderCommandsTest, UpdateShowsFoldersMadeBehindTheDialogsBack) {
    const QString site = Make("site");
    // No row count is negative, so -1 left in either variable shows that the action did not get
    // that far.
    int before = -1, after = -1;
    Run(site, [&](TShellDirDialog& d) {
        TShellTreeView* tree = d.ShellTreeView;
        // An unread folder could also show 0 rows; waiting makes the first count mean that site is
        // empty.
        EXPECT_TRUE(tree->WaitForDirectory(site, 20000)) << "the site read";
        QApplication::processEvents();
        before = tree->model()->rowCount(tree->Selected());
        QDir().mkpath(site + "/fresh");
        d.itmUpdate->trigger();
        // The new row need not be there when trigger() returns, so it is waited for.
        EXPECT_TRUE(WaitFor([&] { return tree->model()->rowCount(tree->Selected()) == 1; }))
            << "the folder made behind the dialog's back shown";
        after = tree->model()->rowCount(tree->Selected());
    });
    EXPECT_EQ(before, 0);
    EXPECT_EQ(after, 1);
}

// Renames twice in a row, pages.v2 to docs.v2 by key and docs.v2 to zz.v2 by menu, so the second
// rename starts from a row that was itself just renamed.
TEST_F(FolderCommandsTest, F2AndTheMenuRenameTheSelectedFolderSelectingTheNameWithoutItsExtension) {
    const QString site = Make("site");
    Make("site/pages.v2/inner");
    Make("site/zeta");
    QString firstSelected, secondSelected, field;
    QStringList siblings, inner;
    Run(site + "/pages.v2", [&](TShellDirDialog& d) {
        TShellTreeView& tree = *d.ShellTreeView;
        ASSERT_TRUE(tree.WaitForDirectory(site, 20000)) << "the site read";
        firstSelected = EditName(
            d,
            [&] {
                // F2 acts on the view that has the focus, here the tree and not the file list.
                tree.setFocus();
                PressKey(&d, Qt::Key_F2);
            },
            "docs");
        EXPECT_TRUE(WaitFor([&] { return tree.Path() == site + "/docs.v2"; })) << "renamed by F2";
        field = d.cbxSelectedDir->currentText();
        secondSelected = EditName(
            d, [&] { d.itmRename->trigger(); }, "zz");
        EXPECT_TRUE(WaitFor([&] { return tree.Path() == site + "/zz.v2"; })) << "renamed by the menu";
        // "zz.v2" sorts behind "zeta", while "pages.v2" stood before it, so the row has to move.
        siblings = ChildNames(tree, tree.ParentNode(tree.Selected()));
        tree.ExpandSelected();
        EXPECT_TRUE(tree.WaitForDirectory(site + "/zz.v2", 20000)) << "the renamed folder read";
        inner = ChildNames(tree, tree.Selected());
    });
    EXPECT_EQ(firstSelected, "pages");
    EXPECT_EQ(secondSelected, "docs");
    EXPECT_EQ(field, site + "/docs.v2");
    EXPECT_EQ(siblings, QStringList({"zeta", "zz.v2"})) << "the renamed folder in its sorted place";
    EXPECT_EQ(inner, QStringList{"inner"});
    EXPECT_TRUE(QFileInfo(site + "/zz.v2/inner").isDir());
    EXPECT_FALSE(QFileInfo::exists(site + "/pages.v2"));
    EXPECT_FALSE(QFileInfo::exists(site + "/docs.v2"));
}

TEST_F(FolderCommandsTest, RenamesThatCannotBeDoneSayWhyAndChangeNothing) {
    const QString site = Make("site");
    Make("site/a");
    Make("site/b");
    WriteFileBytes(site + "/b/keep", "x");
    const QStringList before = Entries();
    struct Case {
        QString name, reason;
    };
    // The folder a has no extension, so each text replaces its whole name. Two spaces count as
    // empty here, whereas New calls a blank name blank.
    const Case cases[] = {
        {"b", "\"b\" exists already"},
        {"x/y", "The name must not hold a path delimiter"},
        {"..", "The name must not hold the parts \".\" and \"..\""},
        {"  ", "The name is empty"},
    };
    QStringList messages;
    QString topMessage, selected;
    bool editorForTop = true;
    Run(site + "/a", [&](TShellDirDialog& d) {
        TShellTreeView& tree = *d.ShellTreeView;
        for (const Case& c : cases) {
            QString box;
            EditName(
                d, [&] { d.itmRename->trigger(); }, c.name, &box);
            messages << box;
        }
        // Read before SetRoot and SetPath change the selection; it shows that the refusals left a
        // selected.
        selected = tree.Path();
        // Makes site the top of the tree and selects it, which sets up the refusal for the top
        // folder.
        tree.SetRoot(site);
        tree.SetPath(site);
        WhenModal(OtherThan(&d), [&](QWidget* shown) {
            topMessage = LabelTexts(shown);
            shown->close();
        });
        d.itmRename->trigger();
        QApplication::processEvents();
        // True only if a line edit other than the path field has the focus. The second part is
        // needed because a null pointer also differs from the field.
        editorForTop = qobject_cast<QLineEdit*>(QApplication::focusWidget()) != d.cbxSelectedDir->lineEdit() &&
                       qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr;
    });
    ASSERT_EQ(messages.size(), qsizetype(std::size(cases)));
    for (qsizetype i = 0; i < messages.size(); ++i)
        EXPECT_TRUE(messages[i].contains("Could not rename:\n" + site + "/a!\n" + cases[i].reason))
            << messages[i].toStdString();
    EXPECT_TRUE(topMessage.contains("Could not rename:\n" + site + "!\nThe top folder of the tree cannot be renamed"))
        << topMessage.toStdString();
    EXPECT_FALSE(editorForTop);
    EXPECT_EQ(selected, site + "/a");
    EXPECT_EQ(Entries(), before);
}

TEST_F(FolderCommandsTest, AMountPointIsNotRenamed) {
    const QString data = Make("data");
    const QString mountPoint = Make("site/mnt");
    BindMount mount(data, mountPoint);
    if (!mount.mounted())
        GTEST_SKIP() << mount.skipReason().toStdString();
    QString message;
    Run(mountPoint, [&](TShellDirDialog& d) {
        WhenModal(OtherThan(&d), [&](QWidget* shown) {
            message = LabelTexts(shown);
            shown->close();
        });
        ASSERT_TRUE(d.ShellTreeView->WaitForDirectory(QFileInfo(mountPoint).path(), 20000)) << "the site read";
        // F2 renames whatever is selected, so the key must wait until that is the mount point.
        ASSERT_TRUE(WaitFor([&] { return d.ShellTreeView->Path() == mountPoint; })) << "the mount point selected";
        d.ShellTreeView->setFocus();
        PressKey(&d, Qt::Key_F2);
    });
    EXPECT_TRUE(message.contains("Could not rename:\n" + mountPoint + "!\nA mounted folder cannot be renamed"))
        << message.toStdString();
    EXPECT_TRUE(QFileInfo(mountPoint).isDir());
}

TEST_F(FolderCommandsTest, F2InTheFileListKeepsTheExtensionAndRefusesANameThatExists) {
    const QString site = Make("site");
    WriteFileBytes(site + "/index.html", "x");
    WriteFileBytes(site + "/other.html", "y");
    QString firstSelected, message;
    QStringList files;
    Run(
        site,
        [&](TShellDirDialog& d) {
            d.cbxFiles->click();
            TShellListView& list = *d.ShellListView;
            ASSERT_TRUE(WaitFor([&] {
                return list.FileNames() == QStringList({"index.html", "other.html"});
            })) << "the files listed";
            // Row 0 is index.html in the sorted list. The refused rename leaves it there, so the
            // same steps open it for the second try.
            const auto openFirst = [&] {
                list.setFocus();
                list.setCurrentIndex(list.model()->index(0, 0, list.rootIndex()));
                PressKey(&d, Qt::Key_F2);
            };
            // "other" replaces "index" and gives other.html, which exists; "start" then gives the
            // free name start.html.
            firstSelected = EditName(d, openFirst, "other", &message);
            EditName(d, openFirst, "start");
            EXPECT_TRUE(WaitFor([&] {
                return list.FileNames() == QStringList({"other.html", "start.html"});
            })) << "the renamed file listed";
            files = list.FileNames();
        },
        true);
    EXPECT_EQ(firstSelected, "index");
    EXPECT_TRUE(message.contains("Could not rename:\n" + site + "/index.html!\n\"other.html\" exists already"))
        << message.toStdString();
    // The contents tell the files apart: "y" shows that other.html was not overwritten, "x" that
    // start.html is the former index.html.
    EXPECT_EQ(ReadFileBytes(site + "/other.html"), "y");
    EXPECT_EQ(ReadFileBytes(site + "/start.html"), "x");
}

} // namespace

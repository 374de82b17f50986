/*
 * Runs the directory dialog through its real modal loop and checks what a user would see: the
 * tree, the path field, the file pane, the buttons and the stored settings. The fixture's runner
 * queues an action with WhenModal and then blocks in Execute, so the action runs inside the modal
 * loop and has to close the dialog itself. Actions mostly copy widget state into locals of the
 * test, which are compared once Execute has returned. The dialog object outlives a run, so several
 * runs can share its history, and its destructor is what writes the settings. Listings and focus
 * changes arrive late, so tests wait for them before reading.
 */
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

#include "dialogs/DirComboBox.h"
#include "dialogs/MsgDialogs.h"
#include "dialogs/ShellDirDlg.h"
#include "dialogs/ShellFolders.h"
#include "dialogs/ShellListView.h"
#include "dialogs/ShellTreeView.h"
#include "ini/IniFile.h"
#include "support/ModalDriver.h"
#include "support/Printers.h"
#include "support/ReportRecorder.h"
#include "support/ShellLinkWriter.h"
#include "support/TestEnv.h"
#include "support/WaitFor.h"

namespace {

// Gives each test its own home directory and a new dialog. The current directory belongs to the
// whole process, so it is saved and put back around each test.
class ShellDirDialogTest : public ::testing::Test {
protected:
    // The current directory is read before the test body can change it, either directly or through
    // the dialog's home button.
    void SetUp() override {
        FOldCurrent = QDir::currentPath();
        FDialog = std::make_unique<TShellDirDialog>();
    }
    // The dialog goes first because its destructor may still write an ini file below FHome. The
    // current directory is then moved back out of the test home, which is destroyed with the
    // fixture after this method.
    void TearDown() override {
        FDialog.reset();
        QDir::setCurrent(FOldCurrent);
    }

    // Creates the folder with its missing parents and returns the full path. mkpath also succeeds
    // on a folder that exists, but its result is not checked here, so a failure shows up later in
    // the test.
    QString Make(const QString& relative) {
        const QString path = FHome.filePath(relative);
        QDir().mkpath(path);
        return path;
    }

    // Runs Execute; the action runs once the dialog is shown and must close it.
    bool Run(QString& dir, const std::function<void(TShellDirDialog&)>& action, bool fileView = false,
             bool hidden = true, const QString& homeDir = QString(), bool zipAsFiles = true) {
        // Has to be queued before Execute, which does not return until the dialog closes. Matching
        // the exact pointer keeps a message box that is modal at the same time from being taken
        // for the dialog. The action is copied, but the locals it captures by reference stay valid
        // because the test is blocked in Execute meanwhile.
        TShellDirDialog* dialog = FDialog.get();
        WhenModal([dialog](QWidget* w) { return w == dialog; }, [dialog, action](QWidget*) { action(*dialog); });
        // The order differs from this method's own parameters: Execute takes hidden before
        // fileView, and zipAsFiles before homeDir. The flags are plain bools, so a swap would
        // still compile. dir is both the start directory and the result.
        return FDialog->Execute("Pick", hidden, fileView, zipAsFiles, homeDir, dir);
    }

    // Both helpers look through FDialog at each call, so they also work after Run has returned,
    // but not between FDialog.reset() and the next make_unique.
    QString Field() const { return FDialog->cbxSelectedDir->currentText(); }
    TShellTreeView& Tree() const { return *FDialog->ShellTreeView; }

    // The names the tree shows below a folder, once it has been read.
    QStringList TreeChildren(const QString& folder) {
        // A failed wait is recorded but does not stop the method, so the action still reaches the
        // call that closes the dialog.
        EXPECT_TRUE(Tree().WaitForDirectory(folder, 2000)) << "read: " << folder.toStdString();
        QApplication::processEvents();
        QStringList names;
        QAbstractItemModel* model = Tree().model();
        // The rows are read below the selected node, not below a node looked up by name. The
        // folder asked for must therefore be the selected one, which the comparison of the paths
        // checks.
        const QModelIndex parent = Tree().Selected();
        EXPECT_EQ(Tree().Path(), folder);
        // Names come in the model's row order and are not sorted here, so callers can test the
        // sorting with a plain comparison.
        for (int row = 0; row < model->rowCount(parent); ++row)
            names << model->index(row, 0, parent).data().toString();
        return names;
    }

    // Declared before FDialog, so that it is destroyed after it: members go in reverse order.
    ScopedTestHome FHome;
    QString FOldCurrent;
    std::unique_ptr<TShellDirDialog> FDialog;
};

TEST_F(ShellDirDialogTest, EmptyStartShowsTheDesktopWithNothingSelected) {
    QString dir;
    // The locals start with the opposite of what is expected, and the field with a text that is
    // not empty. If the action did not run, these checks would fail instead of passing on their
    // defaults.
    bool okEnabled = true;
    QString root, hint, field = "unset";
    bool desktopDown = false, selected = true;
    EXPECT_FALSE(Run(dir, [&](TShellDirDialog& d) {
        okEnabled = d.btbOK->isEnabled();
        root = Tree().Root();
        desktopDown = d.spbDesktop->isChecked();
        selected = Tree().Selected().isValid();
        field = Field();
        hint = d.laVolHint->text();
        d.btbCancel->click();
    }));
    EXPECT_EQ(root, RootDesktop);
    EXPECT_TRUE(desktopDown);
    EXPECT_FALSE(selected);
    EXPECT_EQ(field, "");
    EXPECT_FALSE(okEnabled);
    EXPECT_TRUE(hint.contains(" free of ")) << hint.toStdString(); // the current directory's volume
    EXPECT_EQ(dir, "");
}

TEST_F(ShellDirDialogTest, MissingStartGoesToDocumentsElseTheCurrentDirectory) {
    const QString documents = Make("Documents");
    // No part of this path is created, so the dialog has to choose a start by itself. The first
    // run finds the Documents folder.
    QString dir = FHome.filePath("no/such/dir");
    QString field;
    bool computerDown = false;
    EXPECT_FALSE(Run(dir, [&](TShellDirDialog& d) {
        field = Field();
        computerDown = d.spbComputer->isChecked();
        d.reject();
    }));
    EXPECT_EQ(field, documents);
    EXPECT_TRUE(computerDown);
    EXPECT_EQ(Tree().Root(), RootMyComputer);
    EXPECT_EQ(dir, FHome.filePath("no/such/dir")); // Cancel leaves it

    // Second half: with Documents gone, the same missing path in dir now leads to the current
    // directory. The dialog is the same object, so the fallback has to be worked out at each
    // Execute.
    QDir(documents).removeRecursively();
    const QString current = Make("work");
    QDir::setCurrent(current);
    Run(dir, [&](TShellDirDialog& d) {
        field = Field();
        d.reject();
    });
    EXPECT_EQ(field, current);
}

TEST_F(ShellDirDialogTest, OkReturnsTheFieldWithOneTrailingDelimiter) {
    const QString site = Make("site");
    QString dir = site;
    bool okEnabled = false;
    QString field;
    EXPECT_TRUE(Run(dir, [&](TShellDirDialog& d) {
        okEnabled = d.btbOK->isEnabled();
        field = Field();
        d.btbOK->click();
    }));
    EXPECT_TRUE(okEnabled);
    EXPECT_EQ(field, site);
    EXPECT_EQ(dir, site + "/");
    // The history keeps the path without the delimiter that is added to the returned value.
    EXPECT_EQ(FDialog->History(), QStringList{site});

    // The field now ends in a delimiter already, and the result must still have one, not two.
    EXPECT_TRUE(Run(dir, [&](TShellDirDialog& d) {
        d.cbxSelectedDir->setEditText(site + "/");
        d.btbOK->click();
    }));
    EXPECT_EQ(dir, site + "/");
}

// Three runs closed with OK leave two entries. The history goes from [A] to [B, A], and the second
// A moves to the front instead of being added again, giving [A, B].
TEST_F(ShellDirDialogTest, HistoryFromOkKeepsOneEntryPerDirectoryNewestFirst) {
    const QString a = Make("A"), b = Make("B");
    bool dropDownBefore = true, dropDownAfter = false;
    for (const QString& start : {a, b, a}) {
        QString dir = start;
        Run(dir, [&](TShellDirDialog& d) {
            // Start a occurs twice, so the empty history singles out the first pass. The state is
            // read before the click on OK, which adds the first entry.
            if (start == a && d.History().isEmpty())
                dropDownBefore = d.cbxSelectedDir->HasDropDownButton();
            d.btbOK->click();
        });
    }
    EXPECT_EQ(FDialog->History(), (QStringList{a, b}));
    EXPECT_FALSE(dropDownBefore);
    QString dir = a;
    Run(dir, [&](TShellDirDialog& d) {
        dropDownAfter = d.cbxSelectedDir->HasDropDownButton();
        d.reject();
    });
    EXPECT_TRUE(dropDownAfter);

    // Entries are compared without regard to case, and the newest spelling replaces the old one at
    // the front. Removing works the same way: the lower-case path takes out B.
    FDialog->AddToHistory(a.toUpper());
    EXPECT_EQ(FDialog->History(), (QStringList{a.toUpper(), b}));
    FDialog->RemoveFromHistory(b.toLower());
    EXPECT_EQ(FDialog->History(), QStringList{a.toUpper()});
    EXPECT_EQ(Field(), a.toUpper()); // the first entry is selected
}

TEST_F(ShellDirDialogTest, EnterClosesWithOkWithoutHistoryEvenWhileOkIsDisabled) {
    QString dir;
    bool okEnabled = true;
    // Enter does not go through the disabled button: Execute returns true and the empty field
    // comes back as an empty string, with no delimiter added.
    EXPECT_TRUE(Run(dir, [&](TShellDirDialog& d) {
        okEnabled = d.btbOK->isEnabled();
        PressKey(&d, Qt::Key_Return);
    }));
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(dir, "");
    EXPECT_TRUE(FDialog->History().isEmpty());

    const QString site = Make("site");
    dir = site;
    EXPECT_TRUE(Run(dir, [&](TShellDirDialog& d) {
        // The same from the path field, with the keypad's Enter and Shift held. A directory gets
        // its delimiter as with a click on OK, but the history stays empty, which is the
        // difference between the two ways of closing.
        d.cbxSelectedDir->setFocus();
        PressKey(&d, Qt::Key_Enter, Qt::KeypadModifier | Qt::ShiftModifier);
    }));
    EXPECT_EQ(dir, site + "/");
    EXPECT_TRUE(FDialog->History().isEmpty());
}

TEST_F(ShellDirDialogTest, UpMovesToTheParentButNotAboveADrive) {
    const QString sub = Make("a/b");
    QString dir = sub;
    QString afterSub, afterTop, afterRoot;
    // Three cases in one run: a nested folder moves from a/b to a, a child of the top node stays
    // where it is, and at the root directory the tree keeps its root.
    Run(dir, [&](TShellDirDialog& d) {
        d.spbUp->click();
        afterSub = Tree().Path();
        Tree().SetPath("/tmp"); // a child of the top node, like a drive
        d.spbUp->click();
        afterTop = Tree().Path();
        Tree().SetPath("/");
        d.spbUp->click();
        afterRoot = Tree().Root();
        d.reject();
    });
    EXPECT_EQ(afterSub, FHome.filePath("a"));
    EXPECT_EQ(afterTop, "/tmp");
    EXPECT_EQ(afterRoot, RootMyComputer);
}

TEST_F(ShellDirDialogTest, UpInTheDocumentsRootSwitchesToTheComputer) {
    const QString documents = Make("Documents");
    const QString sub = Make("Documents/letters");
    QString dir = sub;
    QString path, root, field;
    bool computerDown = false;
    Run(dir, [&](TShellDirDialog& d) {
        // This button makes the Documents folder the top of the tree, so the parent of that folder
        // is not reachable under this root.
        d.spbMyFiles->click();
        EXPECT_EQ(Tree().Root(), RootPersonal);
        EXPECT_EQ(Tree().TopPath(), documents);
        Tree().SetPath(sub);
        // One click goes from Documents/letters to Documents and also changes the root to the
        // computer. The field must follow, and the button for the computer must be down, or the
        // controls would contradict the tree.
        d.spbUp->click();
        path = Tree().Path();
        root = Tree().Root();
        field = Field();
        computerDown = d.spbComputer->isChecked();
        d.reject();
    });
    EXPECT_EQ(path, documents);
    EXPECT_EQ(field, documents);
    EXPECT_EQ(root, RootMyComputer);
    EXPECT_TRUE(computerDown);
}

TEST_F(ShellDirDialogTest, ShowFilesWidensAndNarrowsTheWindowByTheFilePane) {
    const QString site = Make("site");
    WriteFileBytes(site + "/index.html", "x");
    QString dir = site;
    int before = 0, widened = 0, narrowed = 0, treeBefore = 0, treeWidened = 0, pane = 0;
    QStringList files;
    Run(
        dir,
        [&](TShellDirDialog& d) {
            before = d.width();
            treeBefore = d.PanelLeft->width();
            d.cbxFiles->click();
            // The new sizes are read after pending events have been handled, so that the layout
            // has been applied.
            QApplication::processEvents();
            widened = d.width();
            treeWidened = d.PanelLeft->width();
            // The splitter's handle appears together with the pane, so it counts as part of the
            // growth. With a window of 400, a pane of 250 and a handle of 5, the widened window
            // must measure 655 and the tree pane must keep its width.
            pane = d.PanelRight->width() + d.Splitter->handleWidth();
            // The folder is listed in the background, so the names are waited for before they are
            // copied.
            EXPECT_TRUE(WaitFor([&] { return !d.ShellListView->FileNames().isEmpty(); })) << "the files listed";
            files = d.ShellListView->FileNames();
            d.cbxFiles->click();
            QApplication::processEvents();
            narrowed = d.width();
            d.reject();
        },
        true);
    EXPECT_GT(pane, 100);
    EXPECT_EQ(widened, before + pane);
    EXPECT_EQ(treeWidened, treeBefore);
    EXPECT_EQ(narrowed, before);
    EXPECT_EQ(files, QStringList{"index.html"});
}

TEST_F(ShellDirDialogTest, ShowFilesAfterARootButtonKeepsTheWindowWhole) {
    Make("Desktop");
    const QString documents = Make("Documents");
    QString dir = documents;
    int before = 0, widened = 0, narrowed = 0, treeBefore = 0, treeWidened = 0, pane = 0;
    QString failure, line;
    Run(
        dir,
        [&](TShellDirDialog& d) {
            before = d.width();
            treeBefore = d.PanelLeft->width();
            d.spbDesktop->click(); // the field still names the documents folder, outside this root
            // Qt does not support exceptions that travel through its event loop. One thrown by the
            // click is turned into text here and compared after the run, and the reject below
            // still closes the dialog.
            try {
                d.cbxFiles->click();
                QApplication::processEvents();
                widened = d.width();
                treeWidened = d.PanelLeft->width();
                pane = d.PanelRight->width() + d.Splitter->handleWidth();
                line = d.laVolHint->text();
                d.cbxFiles->click();
                QApplication::processEvents();
                narrowed = d.width();
            } catch (const std::exception& e) {
                failure = QString::fromUtf8(e.what());
            }
            d.reject();
        },
        true);
    EXPECT_EQ(failure, "");
    EXPECT_EQ(Tree().Root(), RootDesktop);
    EXPECT_GT(pane, 100);
    EXPECT_EQ(widened, before + pane);
    EXPECT_EQ(treeWidened, treeBefore);
    EXPECT_EQ(narrowed, before);
    EXPECT_FALSE(line.isEmpty());
}

TEST_F(ShellDirDialogTest, EnterInAnInPlaceRenameEndsTheEditOnly) {
    const QString site = Make("site");
    WriteFileBytes(site + "/index.html", "x");
    QString dir = site;
    bool stillOpen = false, editing = true;
    QStringList files;
    const bool ok = Run(
        dir,
        [&](TShellDirDialog& d) {
            d.cbxFiles->click();
            TShellListView& list = *d.ShellListView;
            EXPECT_TRUE(WaitFor([&] { return list.FileNames() == QStringList{"index.html"}; })) << "index.html listed";
            // The index is taken below the list's root index, as the rows of the shown folder are
            // children of that index and not of the model's invisible root.
            const QModelIndex file = list.model()->index(0, 0, list.rootIndex());
            list.setCurrentIndex(file);
            list.edit(file);
            EXPECT_TRUE(WaitFor([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }, 5000))
                << "the name's editor focused";
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            // Without an editor the rest makes no sense, but the dialog must still be closed, or
            // Execute would not return.
            if (!editor)
                return d.reject();
            editor->setText("start.html");
            PressKey(&d, Qt::Key_Return);
            QApplication::processEvents();
            stillOpen = d.isVisible();
            // The editor may have been deleted by now, so the pointer is compared and not
            // followed.
            editing = QApplication::focusWidget() == editor;
            EXPECT_TRUE(WaitFor([&] { return list.FileNames() == QStringList{"start.html"}; }))
                << "the renamed file listed";
            files = list.FileNames();
            d.reject();
        },
        true);
    if (FDialog->isVisible())
        FDialog->reject();
    // If Enter had reached the dialog, it would have closed with OK and Run would have returned
    // true. Both checks are needed, together with the new name, to tell that the key ended the
    // edit and nothing else.
    EXPECT_TRUE(stillOpen);
    EXPECT_FALSE(editing);
    EXPECT_FALSE(ok);
    EXPECT_EQ(files, QStringList{"start.html"});
}

TEST_F(ShellDirDialogTest, FileColumnsFitTheFilePaneAtItsDesignedWidth) {
    const QString site = Make("site");
    WriteFileBytes(site + "/index.html", "x");
    QString dir = site;
    int columns = 0, room = 0, nameColumn = 0, sizeColumn = 0;
    bool scrollBar = true;
    Run(
        dir,
        [&](TShellDirDialog& d) {
            d.cbxFiles->click();
            TShellListView& list = *d.ShellListView;
            EXPECT_TRUE(WaitFor([&] { return !list.FileNames().isEmpty(); })) << "the files listed";
            QApplication::processEvents();
            // The header's length is the sum of its column widths, and the viewport is the room
            // left inside the frame and scroll bars. Columns wider than that would bring up the
            // horizontal scroll bar.
            columns = list.header()->length();
            room = list.viewport()->width();
            nameColumn = list.header()->sectionSize(0);
            sizeColumn = list.header()->sectionSize(1);
            scrollBar = list.horizontalScrollBar()->isVisible();
            d.reject();
        },
        true);
    EXPECT_LE(columns, room);
    EXPECT_FALSE(scrollBar);
    EXPECT_GT(nameColumn, sizeColumn);
}

TEST_F(ShellDirDialogTest, OwnBoxGivesTheTreeTheFocusBackSwitchingProgramsDoesNot) {
    // Eighty folders, d00 to d79, are meant to be more than the tree can show at once. The zero
    // padding makes the order by name match the numbers, so the start folder d79 is the last one.
    for (int i = 0; i < 80; ++i)
        Make(QString("site/d%1").arg(i, 2, 10, QLatin1Char('0')));
    QString dir = FHome.filePath("site/d79");
    bool fieldAfterSwitch = false, treeAfterBox = false, selectedInView = false;
    Run(dir, [&](TShellDirDialog& d) {
        EXPECT_TRUE(WaitFor([&] { return Tree().hasFocus(); })) << "the tree focused at the start";
        // Moves the view to the other end of the list, away from the selected folder. Otherwise
        // the later check that it is in view could pass without any scrolling.
        Tree().scrollToTop();
        d.cbxSelectedDir->setFocus();
        QApplication::setActiveWindow(nullptr); // another program, and back
        QApplication::setActiveWindow(&d);
        QApplication::processEvents();
        fieldAfterSwitch = d.cbxSelectedDir->hasFocus();

        // The closing of the box is queued first because InfoBox blocks until the box is gone.
        WhenModal(OtherThan(&d), [](QWidget* box) { box->close(); });
        InfoBox("Done");
        if (!QApplication::activeWindow()) // the offscreen platform has no window manager to do it
            QApplication::setActiveWindow(&d);
        // The focus comes back some time after the box has closed, so it is waited for. For the
        // selected row it is enough that part of it lies in the viewport.
        treeAfterBox = WaitFor([&] { return Tree().hasFocus(); }, 5000);
        selectedInView =
            WaitFor([&] { return Tree().viewport()->rect().intersects(Tree().visualRect(Tree().Selected())); }, 5000);
        d.reject();
    });
    EXPECT_TRUE(fieldAfterSwitch);
    EXPECT_TRUE(treeAfterBox);
    EXPECT_TRUE(selectedInView);
}

// The visible controls that stick out of their parents, and the bottom panel's edge against the
// window's.
QStringList ControlsOutside(const TShellDirDialog& d) {
    QStringList outside;
    // The search covers nested children too, and each one is compared with its direct parent in
    // that parent's coordinates. Widgets that are windows of their own are left out, since their
    // geometry is not relative to a parent.
    for (const QWidget* w : d.findChildren<QWidget*>())
        if (w->isVisible() && !w->isWindow() && !w->parentWidget()->rect().contains(w->geometry()))
            outside << w->objectName() + "/" + w->metaObject()->className();
    // A point at y = height() lies just below the panel, so it maps to the window's height when
    // the edges meet. A panel 40 high placed at y 460 in a window 500 high maps to 500.
    if (d.Panel1->mapTo(&d, QPoint(0, d.Panel1->height())).y() != d.height())
        outside << "Panel1 bottom";
    return outside;
}

// Compares each pair of the four controls once, six pairs in total. geometry() is relative to the
// parent, so the comparison holds while the four share one. Hidden controls are not skipped, so
// the caller has to show and lay them out first.
QStringList OverlappingToolRow(const TShellDirDialog& d) {
    const QList<QWidget*> row = {d.cbxFiles, d.spbHome, d.spbUp, d.spbNew};
    QStringList overlapping;
    for (int i = 0; i < row.size(); ++i)
        for (int j = i + 1; j < row.size(); ++j)
            if (row[i]->geometry().intersects(row[j]->geometry()))
                overlapping << row[i]->objectName() + "+" + row[j]->objectName();
    return overlapping;
}

TEST_F(ShellDirDialogTest, NothingSticksOutOfTheLaidOutControls) {
    const QString site = Make("site");
    WriteFileBytes(site + "/index.html", "x");
    QString dir = site;
    QStringList designed, withFiles, narrow, overlapDesigned, overlapNarrow;
    Run(
        dir,
        [&](TShellDirDialog& d) {
            d.spbHome->show(); // shown with a home directory
            QApplication::processEvents();
            designed = ControlsOutside(d);
            overlapDesigned = OverlappingToolRow(d);
            d.cbxFiles->click();
            EXPECT_TRUE(WaitFor([&] { return !d.ShellListView->FileNames().isEmpty(); })) << "the files listed";
            QApplication::processEvents();
            withFiles = ControlsOutside(d);
            // The size of 1 asks for less than the pane's minimum, which the splitter then
            // enforces. A size of 0 would hide the pane instead of narrowing it.
            d.Splitter->setSizes({1, d.width()}); // the tree pane dragged as narrow as it goes
            QApplication::processEvents();
            narrow = ControlsOutside(d);
            overlapNarrow = OverlappingToolRow(d);
            d.reject();
        },
        true);
    EXPECT_EQ(designed, QStringList());
    EXPECT_EQ(withFiles, QStringList());
    EXPECT_EQ(narrow, QStringList());
    EXPECT_EQ(overlapDesigned, QStringList());
    EXPECT_EQ(overlapNarrow, QStringList());
}

TEST_F(ShellDirDialogTest, F5RereadsTheSelectedFolderShiftF5DoesNot) {
    const QString site = Make("site");
    Make("site/old");
    QString dir = site;
    QStringList initial, afterShift, afterF5;
    Run(dir, [&](TShellDirDialog& d) {
        initial = TreeChildren(site);
        // The folder is made behind the tree's back. The two keys with modifiers must leave the
        // old listing in place, and plain F5 must bring in the new one.
        QDir().mkpath(site + "/new");
        QApplication::processEvents();
        PressKey(&d, Qt::Key_F5, Qt::ShiftModifier);
        PressKey(&d, Qt::Key_F5, Qt::ControlModifier);
        afterShift = TreeChildren(site);
        PressKey(&d, Qt::Key_F5);
        // The folder is read again in the background, so the children are fetched repeatedly until
        // both are there.
        EXPECT_TRUE(WaitFor([&] { return TreeChildren(site).size() == 2; })) << "the new folder shown after F5";
        afterF5 = TreeChildren(site);
        d.reject();
    });
    EXPECT_EQ(initial, QStringList{"old"});
    EXPECT_EQ(afterShift, QStringList{"old"});
    EXPECT_EQ(afterF5, (QStringList{"new", "old"}));
}

// What the tree and the file list show of a folder, by the dialog's settings.
enum class Hidden { Left, Shown };
enum class Archives { AsFiles, AsFolders };

// Names of folders and of files, used both for what is created and for what is expected. In the
// expected lists the order counts.
struct Entries {
    QStringList folders, files;
};

// One row of the listing table: the settings, the entries put on disk and the entries the dialog
// should show. The name becomes part of the test's name, so it has to be unique and made of
// letters, digits and underscores.
struct ListingCase {
    const char* name;
    Hidden hidden;
    Archives archives;
    Entries made, shown;
};

// GoogleTest finds this through the argument's type, so it must stay in the same namespace as
// ListingCase. Without it, a failure would print the bytes of the struct.
void PrintTo(const ListingCase& c, std::ostream* os) {
    *os << c.name;
}

// Adds the parameter to a fixture that already derives from Test, which is why the plain interface
// is used and not TestWithParam.
class ShellDirDialogListing : public ShellDirDialogTest, public ::testing::WithParamInterface<ListingCase> {};

TEST_P(ShellDirDialogListing, TreeAndListShowTheFolder) {
    const ListingCase& c = GetParam();
    const QString site = Make("site");
    for (const QString& name : c.made.folders)
        Make("site/" + name);
    for (const QString& name : c.made.files)
        WriteFileBytes(site + "/" + name, "x");
    QString dir = site;
    QStringList folders, files;
    // Ticked before the run, so the dialog opens with its file pane and the list is filled from
    // the start.
    FDialog->cbxFiles->setChecked(true);
    Run(
        dir,
        [&](TShellDirDialog& d) {
            folders = TreeChildren(site);
            // Waits for the number of files alone. The names and their order are compared after
            // the run, where a mismatch prints both lists.
            EXPECT_TRUE(WaitFor([&] { return d.ShellListView->FileNames().size() == c.shown.files.size(); }))
                << "the files listed";
            QApplication::processEvents();
            files = d.ShellListView->FileNames();
            d.reject();
        },
        true, c.hidden == Hidden::Shown, QString(), c.archives == Archives::AsFiles);
    EXPECT_EQ(folders, c.shown.folders);
    EXPECT_EQ(files, c.shown.files);
}

// The entries of the first row are made out of order. A comparison by character code would give
// Alpha, Delta, beta, gamma, so the row fails unless case is ignored.
const ListingCase ListingCases[] = {
    // By name without regard to case.
    {"Sorted",
     Hidden::Shown,
     Archives::AsFiles,
     {{"beta", "Alpha", "gamma", "Delta"}, {"zeta.html", "Index.html", "about.html"}},
     {{"Alpha", "beta", "Delta", "gamma"}, {"about.html", "Index.html", "zeta.html"}}},
    {"HiddenLeftOut",
     Hidden::Left,
     Archives::AsFiles,
     {{".cache", "pages"}, {".htaccess", "index.html"}},
     {{"pages"}, {"index.html"}}},
    {"HiddenShown",
     Hidden::Shown,
     Archives::AsFiles,
     {{".cache", "pages"}, {".htaccess", "index.html"}},
     {{".cache", "pages"}, {".htaccess", "index.html"}}},
    // An archive is a file or a folder, never both; folders come first, like the model sorts.
    {"ArchivesAsFiles",
     Hidden::Shown,
     Archives::AsFiles,
     {{"pages"}, {"backup.zip", "index.html"}},
     {{"pages"}, {"backup.zip", "index.html"}}},
    {"ArchivesAsFolders",
     Hidden::Shown,
     Archives::AsFolders,
     {{"pages"}, {"backup.zip", "index.html"}},
     {{"pages", "backup.zip"}, {"index.html"}}},
};

// The row's name replaces the running number, which gives test names that end in
// TreeAndListShowTheFolder/Sorted, for example.
INSTANTIATE_TEST_SUITE_P(Settings, ShellDirDialogListing, ::testing::ValuesIn(ListingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A desktop without an icon theme: the program's own pictures of folders and files.
TEST_F(ShellDirDialogTest, WithoutAnIconThemeTreeAndListShowPictures) {
    // These icon settings are shared by the whole process, so they are kept here and put back at
    // the end of the test. An empty folder as search path and a theme name that does not exist
    // leave no theme to take pictures from.
    const QStringList oldPaths = QIcon::themeSearchPaths();
    const QString oldTheme = QIcon::themeName(), oldFallback = QIcon::fallbackThemeName();
    QIcon::setThemeSearchPaths({Make("no-icons")});
    QIcon::setThemeName("none");
    QIcon::setFallbackThemeName("none");
    const QString site = Make("site");
    Make("site/pages");
    WriteFileBytes(site + "/index.html", "x");
    WriteFileBytes(site + "/notes.unknown-kind", "x");
    QString dir = site;
    QStringList nullPictures;
    FDialog->cbxFiles->setChecked(true);
    Run(
        dir,
        [&](TShellDirDialog& d) {
            // Called for its waiting, not for the names: the child row used below exists once the
            // folder has been read.
            TreeChildren(site);
            TShellListView& list = *d.ShellListView;
            EXPECT_TRUE(WaitFor([&] { return list.FileNames().size() == 2; })) << "the files listed";
            const QModelIndex folder = Tree().model()->index(0, 0, Tree().Selected());
            // Four entries are checked: the selected folder, its child folder and both files, one
            // of them with an extension chosen to be unknown. An index that is not valid yields a
            // null icon too and would be reported with an empty name.
            for (const QModelIndex& entry : {Tree().Selected(), folder, list.model()->index(0, 0, list.rootIndex()),
                                             list.model()->index(1, 0, list.rootIndex())}) {
                if (qvariant_cast<QIcon>(entry.data(Qt::DecorationRole)).isNull())
                    nullPictures << entry.data().toString();
            }
            d.reject();
        },
        true);
    // Restored before the check, and in the test body, not in TearDown. An ASSERT added above this
    // point would return early and leave the changed theme to the tests that follow.
    QIcon::setThemeSearchPaths(oldPaths);
    QIcon::setThemeName(oldTheme);
    QIcon::setFallbackThemeName(oldFallback);
    EXPECT_EQ(nullPictures, QStringList{});
}

TEST_F(ShellDirDialogTest, FolderShortcutShowsItsTargetAndOkReturnsIt) {
    const QString target = Make("real/target");
    const QString shortcut = Make("links/shortcut");
    // The link file inside the folder is what makes it a folder shortcut. The tree goes to the
    // shortcut's own path, while the field and the result name the target.
    WriteFileBytes(shortcut + "/target.lnk", ShellLinkBytes({target.toLocal8Bit(), {}, {}}));
    QString dir = FHome.filePath("links");
    QString field;
    EXPECT_TRUE(Run(dir, [&](TShellDirDialog& d) {
        Tree().SetPath(shortcut);
        field = Field();
        d.btbOK->click();
    }));
    EXPECT_EQ(field, target);
    EXPECT_EQ(dir, target + "/");
}

// The counterpart to the folder shortcut: a symbolic link is not resolved, so the field keeps the
// path by which the folder was reached.
TEST_F(ShellDirDialogTest, SymbolicLinkFolderShowsItsOwnPath) {
    const QString target = Make("real");
    QFile::link(target, FHome.filePath("link"));
    QString dir = FHome.path();
    QString field;
    Run(dir, [&](TShellDirDialog& d) {
        Tree().SetPath(FHome.filePath("link"));
        field = Field();
        d.reject();
    });
    EXPECT_EQ(field, FHome.filePath("link"));
}

TEST_F(ShellDirDialogTest, TypingKeepsTheTextAndEnablesOkForExistingDirectories) {
    const QString site = Make("site");
    QString dir = FHome.path();
    QString treePath, fieldAfterPartial, lineAfterPartial, lineOfTree;
    bool okPartial = true, okFull = false;
    Run(dir, [&](TShellDirDialog& d) {
        QLineEdit* edit = d.cbxSelectedDir->lineEdit();
        // Cutting the last character turns "site" into "sit", a folder that does not exist.
        // setText does not emit textEdited, which Qt sends for typing by the user, so the signal
        // is emitted by hand.
        edit->setText(site.left(site.size() - 1));
        emit edit->textEdited(edit->text());
        fieldAfterPartial = Field();
        okPartial = d.btbOK->isEnabled();
        lineAfterPartial = d.laVolHint->text();
        lineOfTree = FreeSpaceText(Tree().Path());
        edit->setText(site);
        emit edit->textEdited(edit->text());
        okFull = d.btbOK->isEnabled();
        treePath = Tree().Path();
        d.reject();
    });
    EXPECT_EQ(fieldAfterPartial, site.left(site.size() - 1));
    EXPECT_FALSE(okPartial);
    // The free-space line tells the volume of the folder the tree went to (its free space may
    // change meanwhile, its size does not).
    EXPECT_TRUE(lineOfTree.contains(" free of ")) << lineOfTree.toStdString();
    // Takes the part after the separator: "3 GB free of 20 GB" gives "20 GB".
    EXPECT_EQ(lineAfterPartial.section(" free of ", 1), lineOfTree.section(" free of ", 1));
    EXPECT_TRUE(okFull);
    EXPECT_EQ(treePath, site);
}

TEST_F(ShellDirDialogTest, HomeButtonShowsOnlyWithAHomeDirectory) {
    const QString home = Make("home"), other = Make("other");
    QString dir = other;
    bool visibleWith = false, visibleWithout = true;
    QString hint, afterHome;
    Run(
        dir,
        [&](TShellDirDialog& d) {
            visibleWith = d.spbHome->isVisible();
            hint = d.spbHome->toolTip();
            // Besides moving the tree, the click changes the current directory of the process,
            // which is still changed after the dialog has closed. TearDown puts it back.
            d.spbHome->click();
            afterHome = Tree().Path();
            d.reject();
        },
        false, true, home);
    // The same dialog run again without a home directory: the button shown by the first run must
    // be hidden again.
    Run(dir, [&](TShellDirDialog& d) {
        visibleWithout = d.spbHome->isVisible();
        d.reject();
    });
    EXPECT_TRUE(visibleWith);
    EXPECT_EQ(hint, "Default: " + home);
    EXPECT_EQ(afterHome, home);
    EXPECT_EQ(QDir::currentPath(), home);
    EXPECT_FALSE(visibleWithout);
}

TEST_F(ShellDirDialogTest, HomeThatIsGoneIsReportedAndLeavesTheHistory) {
    const QString home = Make("home"), other = Make("other");
    FDialog->AddToHistory(home);
    FDialog->AddToHistory(other);
    QString dir = other, message;
    Run(
        dir,
        [&](TShellDirDialog& d) {
            // The folder exists when Execute starts and is removed while the dialog is open, so
            // that the click is what finds it missing.
            QDir(home).removeRecursively();
            // Queued before the click, which blocks while the message box is open. The matcher
            // leaves out the dialog itself, as that is modal too.
            WhenModal(OtherThan(&d), [&](QWidget* box) {
                message = LabelTexts(box);
                box->close();
            });
            d.spbHome->click();
            d.reject();
        },
        false, true, home);
    EXPECT_TRUE(message.contains("Directory not found:\n" + home + "!")) << message.toStdString();
    EXPECT_EQ(FDialog->History(), QStringList{other});
}

TEST_F(ShellDirDialogTest, SettingsRoundTripAndPosition) {
    const QString ini = FHome.filePath("dialog.ini");
    // This call also binds the dialog to the file and section, even though there is nothing to
    // read yet. The destructor writes to that place later.
    FDialog->LoadFromIni(ini, "DirDialog"); // no file yet: nothing is read
    EXPECT_FALSE(QFileInfo::exists(ini));
    FDialog->AddToHistory("/one");
    FDialog->AddToHistory("/two");
    FDialog->move(120, 80);
    FDialog->cbxFiles->setChecked(true);
    const int height = FDialog->height();
    FDialog.reset(); // writes the section

    {
        TMemIniFile file(ini);
        // Index 0 is the newest entry, so the path added last comes first.
        EXPECT_EQ(file.ReadString("DirDialog", "History0", ""), "/two");
        EXPECT_EQ(file.ReadString("DirDialog", "History1", ""), "/one");
        EXPECT_EQ(file.ReadInteger("DirDialog", "Top", -1), 80);
        EXPECT_EQ(file.ReadInteger("DirDialog", "Left", -1), 120);
        EXPECT_EQ(file.ReadInteger("DirDialog", "Height", -1), height);
        EXPECT_GT(file.ReadInteger("DirDialog", "DirWidth", -1), 0);
        EXPECT_GT(file.ReadInteger("DirDialog", "FileWidth", -1), 0);
        EXPECT_EQ(file.ReadString("DirDialog", "Fileview", ""), "1");
        // Widths that differ from the ones just written show that the next dialog really takes
        // them from the file. UpdateFile has to follow, as the changes stay in memory until then.
        file.WriteInteger("DirDialog", "DirWidth", 350);
        file.WriteInteger("DirDialog", "FileWidth", 300);
        file.UpdateFile();
    }

    FDialog = std::make_unique<TShellDirDialog>();
    FDialog->LoadFromIni(ini, "DirDialog");
    EXPECT_EQ(FDialog->History(), (QStringList{"/two", "/one"}));
    EXPECT_EQ(FDialog->pos(), QPoint(120, 80));
    EXPECT_EQ(FDialog->height(), height);
    EXPECT_TRUE(FDialog->cbxFiles->isChecked());
    int dirWidth = 0, fileWidth = 0;
    QString dir = FHome.path();
    Run(
        dir,
        [&](TShellDirDialog& d) {
            dirWidth = d.PanelLeft->width();
            fileWidth = d.PanelRight->width();
            d.reject();
        },
        true);
    EXPECT_EQ(dirWidth, 350);
    EXPECT_EQ(fileWidth, 300);

    FDialog->ResetPosition();
    EXPECT_EQ(FDialog->pos(), QPoint(50, 50));
}

TEST_F(ShellDirDialogTest, StoredHeightStaysTheSameRunAfterRun) {
    const QString ini = FHome.filePath("dialog.ini");
    {
        // The block ends the file object before a dialog reads the same file.
        TMemIniFile file(ini);
        file.WriteInteger("DirDialog", "Top", 40);
        file.WriteInteger("DirDialog", "Height", 500);
        file.UpdateFile();
    }
    QList<int> written;
    // Two rounds are needed to see a drift. If loading and saving measured the window differently,
    // say by a title bar of 30, the height would move by 30 in each round instead of staying at
    // 500.
    for (int run = 0; run < 2; ++run) {
        // The new dialog is built before the old one is destroyed. In the first round the old one
        // is the fixture's, which was not bound to a file and so writes nothing.
        FDialog = std::make_unique<TShellDirDialog>();
        FDialog->LoadFromIni(ini, "DirDialog");
        QString dir = FHome.path();
        Run(dir, [](TShellDirDialog& d) { d.reject(); }); // shown, so that it has its frame
        // The destructor writes the height, so the dialog must be gone before the file is read.
        FDialog.reset();
        written.append(TMemIniFile(ini).ReadInteger("DirDialog", "Height", -1));
    }
    EXPECT_EQ(written, (QList<int>{500, 500}));
}

TEST_F(ShellDirDialogTest, StoredTopOfZeroCentresTheWindow) {
    const QString ini = FHome.filePath("dialog.ini");
    {
        TMemIniFile file(ini);
        // A top of 0 stands for no stored position, so the stored left of 7 must be ignored too.
        file.WriteInteger("DirDialog", "Top", 0);
        file.WriteInteger("DirDialog", "Left", 7);
        file.UpdateFile();
    }
    // Moved away first, so that the window cannot be centred already by chance.
    FDialog->move(3, 3);
    FDialog->LoadFromIni(ini, "DirDialog");
    // Centred with the size it has now: on a narrow screen the window keeps inside the work area.
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    const QSize window = FDialog->frameGeometry().size();
    // On a screen of 1280x1024, a window whose frame is 400x500 goes to 440,262. The whole screen
    // and the frame count here, not the work area or the inner size.
    const QPoint centred((screen.width() - window.width()) / 2, (screen.height() - window.height()) / 2);
    EXPECT_EQ(FDialog->pos(), centred);
}

TEST_F(ShellDirDialogTest, SettingsThatCannotBeWrittenAreReportedAtTheEnd) {
    const QString ini = FHome.filePath("no/such/folder/dialog.ini");
    FDialog->LoadFromIni(ini, "DirDialog");
    // Must exist before the dialog is destroyed, since the failed write is reported from the
    // destructor.
    ReportRecorder reports;
    FDialog.reset();
    // An ASSERT, as the next line reads the first message and the list could be empty.
    ASSERT_EQ(reports.messages().size(), 1);
    EXPECT_TRUE(reports.messages()[0].contains(ini)) << reports.messages()[0].toStdString();
}

TEST_F(ShellDirDialogTest, UnboundDialogWritesNoSettings) {
    FDialog->AddToHistory("/one");
    FDialog.reset();
    // Looks at the top level of the test home. LoadFromIni was not called, so the dialog has no
    // file name to write its history to.
    EXPECT_TRUE(QDir(FHome.path()).entryList({"*.ini"}, QDir::Files).isEmpty());
}

} // namespace

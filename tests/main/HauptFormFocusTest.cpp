// The main window's history fields on a real X server with a window manager (its own
// VirtualDisplay, see support/X11TestMain.cpp): a field's text goes into its history only when the
// focus leaves it for another control of the window, not when a dialog opens over the window or a
// key switches the page.
#include "FormFixture.h"
#include "support/ModalDriver.h"
#include "support/VirtualDisplay.h"
#include "support/WaitFor.h"

#include "app/VersionRecord.h"
#include "dialogs/ShellDirDlg.h"
#include "dialogs/ShellTreeView.h"
#include "ini/IniFile.h"
#include "widgets/HistoryCombo.h"

#include <QTabWidget>
#include <QToolButton>

ZANDREL_VERSION_RECORD_PLACEMENT static const char TestVersionRecord[] = ZANDREL_VERSION_RECORD;

namespace {

class HauptFormFocusTest : public FormFixture {
protected:
    // The fixture's own set-up runs first. An ASSERT that fails in SetUp() keeps the test body
    // from running, so without a display the tests stop here instead of waiting for a focus that
    // cannot come.
    void SetUp() override {
        FormFixture::SetUp();
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "run on a VirtualDisplay";
    }

    // The window shown and made the active one, as a user's click would.
    static std::unique_ptr<THauptForm> ActiveForm() {
        auto form = std::make_unique<THauptForm>();
        form->show();
        // The window manager gets 5 seconds to activate the window by itself; after that xdotool
        // asks for it by its window id, and the check below waits up to 20 seconds more.
        // Activation comes first because hasFocus() stays false while no window of the program is
        // active.
        if (!WaitFor([&] { return form->isActiveWindow(); }, 5000))
            RunXTool("xdotool", {"windowactivate", "--sync", QString::number(form->winId())});
        EXPECT_TRUE(WaitFor([&] { return form->isActiveWindow(); }, 20000)) << "the main window active";
        return form;
    }

    // The histories of the file's sections after the window has gone.
    static QStringList Histories(const QString& iniName) {
        // Read afresh from disk, so it must come after the window's end has written the file. The
        // keys are left out of the result: an entry reads "Hints/Write to me", whatever its
        // History number.
        const TMemIniFile ini(iniName);
        QStringList found;
        for (const char* section : {"Mail", "Names", "Hints", "Images", "Directories"})
            for (const QString& key : ini.ReadSection(QLatin1String(section)))
                found << QLatin1String(section) + QLatin1Char('/') + ini.ReadString(QLatin1String(section), key, {});
        return found;
    }
};

TEST_F(HauptFormFocusTest, OpeningTheDirectoryDialogAddsNothingToTheDirectoryField) {
    TShellDirDialog dialog;
    // The window opens the dialog through this pointer, which borrows the local object; it is set
    // back to null at the end, before the object goes.
    ShellDirDialog = &dialog;
    const QString typed = workPath(QStringLiteral("half-typ"));
    const std::pair<const char*, std::function<void(THauptForm&)>> browses[] = {
        {"a click on Browse", [](THauptForm& form) { QTest::mouseClick(form.btDir, Qt::LeftButton); }},
        {"Alt+B", [](THauptForm& form) { QTest::keyClick(form.hcDir, Qt::Key_B, Qt::AltModifier); }},
    };
    for (const auto& [how, browse] : browses) {
        QString iniName;
        {
            auto form = ActiveForm();
            iniName = form->IniName;
            form->pcMain->setCurrentWidget(form->tsScript);
            form->hcDir->setFocus();
            form->hcDir->setEditText(typed);
            bool treeFocused = false;
            // Set up before browse(), which does not return until the dialog has closed: the
            // handler runs inside it and ends it with Escape.
            WhenModal([&](QWidget* window) { return window == &dialog; },
                      [&](QWidget*) {
                          if (!WaitFor([&] { return dialog.isActiveWindow(); }, 5000))
                              RunXTool("xdotool", {"windowactivate", "--sync", QString::number(dialog.winId())});
                          // Kept for the check after the dialog. Without proof that the focus did
                          // move to the tree, an unchanged history would show nothing.
                          treeFocused = WaitFor([&] { return dialog.ShellTreeView->hasFocus(); }, 20000);
                          QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                      });
            browse(*form);
            EXPECT_TRUE(treeFocused) << how << ": the dialog took the focus";
            EXPECT_TRUE(WaitFor([&] { return form->hcDir->hasFocus(); }, 20000)) << how << ": the focus back";
            EXPECT_EQ(form->hcDir->count(), 0) << how;
        }
        EXPECT_EQ(Histories(iniName), QStringList()) << how;
        // The next way of opening starts without a settings file again.
        QFile::remove(iniName);
    }
    ShellDirDialog = nullptr;
}

TEST_F(HauptFormFocusTest, KeysThatSwitchThePageAddNothingToAnyHistory) {
    struct Case {
        const char* keys;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Case cases[] = {{"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier},
                          {"Ctrl+Shift+Tab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier}};
    for (const Case& c : cases) {
        QString iniName;
        {
            auto form = ActiveForm();
            iniName = form->IniName;
            form->hcName->setEditText(QStringLiteral("bert"));
            form->hcImage->setEditText(QStringLiteral("img/at.png"));
            form->hcHinweis->setFocus();
            form->hcHinweis->setEditText(QStringLiteral("Write to me"));

            // pcHinweis steps from tsText to tsImage here and back again with the second press.
            // Both key combinations give the same two steps.
            QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
            EXPECT_EQ(form->pcHinweis->currentWidget(), form->tsImage) << c.keys;
            EXPECT_TRUE(form->hcImage->hasFocus()) << c.keys;
            QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
            EXPECT_EQ(form->pcHinweis->currentWidget(), form->tsText) << c.keys;
            EXPECT_TRUE(form->hcHinweis->hasFocus()) << c.keys;

            form->hcName->setFocus(); // leaving a field for another control still adds
            // hcName lies outside pcHinweis, so the same key now switches pcMain. hcName loses the
            // focus together with its page, and its "bert" must not be added.
            QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
            EXPECT_NE(form->pcMain->currentWidget(), form->tsCode) << c.keys;
        }
        // The one entry comes from the move to hcName above. "bert" and "img/at.png" were left by
        // a page switch and are missing.
        EXPECT_EQ(Histories(iniName), QStringList{QStringLiteral("Hints/Write to me")}) << c.keys;
        QFile::remove(iniName);
    }
}

} // namespace

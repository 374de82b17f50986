/*
 * Checks that the directory dialog's captions, questions and messages come out in German. SetUp
 * installs the translation before a test constructs its dialog. The tests that run a command
 * register their answers with WhenModal, open the dialog with Execute and compare the recorded
 * texts after it has closed.
 */
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QToolButton>
#include <gtest/gtest.h>

#include "dialogs/ShellDirDlg.h"
#include "dialogs/ShellFolders.h"
#include "i18n/Translation.h"
#include "support/ModalDriver.h"
#include "support/TestEnv.h"

namespace {

class GermanDialogTest : public ::testing::Test {
protected:
    // Members are constructed before SetUp runs, so a dialog held by the fixture would be built
    // untranslated; each test makes its own instead.
    void SetUp() override { InitTranslation(QCoreApplication::applicationDirPath()); }
    ScopedTestHome FHome;
};

// The dialog is never opened: its captions must be in place once it is constructed.
TEST_F(GermanDialogTest, CaptionsAndLinesAreGerman) {
    TShellDirDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "Verzeichnis wählen");
    EXPECT_EQ(dialog.spbMyFiles->text(), "Dokumente");
    EXPECT_EQ(dialog.cbxFiles->text(), "Dateien anzeigen");
    EXPECT_EQ(dialog.spbUp->toolTip(), "Eine Ebene höher");
    // The sizes depend on the machine, so only the words between them are compared.
    EXPECT_TRUE(FreeSpaceText(QDir::tempPath()).contains(" frei von "));
}

TEST_F(GermanDialogTest, DeletionCountsAreGerman) {
    const QString victim = FHome.filePath("victim");
    QDir().mkpath(victim);
    TShellDirDialog dialog;
    QString question, message;
    WhenModal([&](QWidget* w) { return w == &dialog; },
              [&](QWidget*) {
                  WhenModal(OtherThan(&dialog), [&](QWidget* confirm) {
                      question = LabelTexts(confirm);
                      // The button is found by its German text, so a missing translation would
                      // also keep the deletion from happening.
                      ClickButton(confirm, "Endgültig");
                      WhenModal(OtherThan(&dialog), [&](QWidget* box) {
                          message = LabelTexts(box);
                          box->close();
                      });
                  });
                  dialog.itmDelete->trigger();
                  dialog.reject();
              });
    QString dir = victim;
    dialog.Execute("Wahl", true, false, true, QString(), dir);
    EXPECT_TRUE(question.contains("„" + victim + "“ löschen")) << question.toStdString();
    // The empty folder counts itself, giving 1 in the singular and 0 files in the plural.
    EXPECT_TRUE(message.contains("1 Verzeichnis mit 0 Dateien gelöscht!")) << message.toStdString();
}

} // namespace

namespace {

TEST_F(GermanDialogTest, RefusedFolderNamesGiveTheirReasonInGerman) {
    const QString site = FHome.filePath("site");
    QDir().mkpath(site);
    TShellDirDialog dialog;
    QString message;
    WhenModal([&](QWidget* w) { return w == &dialog; },
              [&](QWidget*) {
                  // The input and the refusal are told apart by type, so both handlers can be
                  // registered before the click that leads to both boxes.
                  WhenModal(OtherThan(&dialog), [&](QWidget* w) {
                      auto* input = qobject_cast<QInputDialog*>(w);
                      ASSERT_NE(input, nullptr);
                      input->setTextValue("../draussen");
                      input->accept();
                  });
                  WhenModal([&](QWidget* w) { return w != &dialog && !qobject_cast<QInputDialog*>(w); },
                            [&](QWidget* box) {
                                message = LabelTexts(box);
                                box->close();
                            });
                  dialog.spbNew->click();
                  dialog.reject();
              });
    QString dir = site;
    dialog.Execute("Wahl", true, false, true, QString(), dir);
    EXPECT_TRUE(message.contains("Verzeichnis konnte nicht angelegt werden:\n" + site +
                                 "/../draussen!\nDer Name darf die Teile „.“ und „..“ nicht enthalten"))
        << message.toStdString();
    // Resolved from site, "../draussen" would be this folder beside it.
    EXPECT_FALSE(QFileInfo::exists(FHome.filePath("draussen")));
}

} // namespace

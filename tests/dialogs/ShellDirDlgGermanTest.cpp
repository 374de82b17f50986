#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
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
    void SetUp() override { InitTranslation(QCoreApplication::applicationDirPath()); }
    ScopedTestHome FHome;
};

TEST_F(GermanDialogTest, CaptionsAndLinesAreGerman) {
    TShellDirDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "Verzeichnis wählen");
    EXPECT_EQ(dialog.spbMyFiles->text(), "Dokumente");
    EXPECT_EQ(dialog.cbxFiles->text(), "Dateien anzeigen");
    EXPECT_EQ(dialog.spbUp->toolTip(), "Eine Ebene höher");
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
    EXPECT_TRUE(message.contains("1 Verzeichnisse mit 0 Dateien gelöscht!")) << message.toStdString();
}

} // namespace

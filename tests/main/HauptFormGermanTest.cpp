/*
 * Runs the main window in German and compares its texts with the expected German ones: title,
 * tabs, captions, manual and two message boxes. A static initialiser sets the language variables
 * before main() starts. The tests open their windows through the fixture and read the texts
 * straight from the widgets. For the boxes a watcher or handler is set up before the click that
 * opens them, because the answer has to come while that click is still running.
 */
#include "FormFixture.h"
#include "LayoutCheck.h"
#include "support/ModalDriver.h"

#include "app/InitProg.h"
#include "app/VersionRecord.h"
#include "dialogs/SelectDlg.h"
#include "main/ManualFile.h"
#include "widgets/HistoryCombo.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

ZANDREL_VERSION_RECORD_PLACEMENT static const char TestVersionRecord[] = ZANDREL_VERSION_RECORD;

// German before anything starts, the application object and the catalogs included.
static const bool GermanEnvironment = [] {
    qputenv("LANGUAGE", "de");
    qputenv("LANG", "de_DE.UTF-8");
    // LC_ALL and LC_MESSAGES rank above LANG for messages, so a value inherited from the shell
    // would win over the German one.
    qunsetenv("LC_ALL");
    qunsetenv("LC_MESSAGES");
    return true;
}();

using HauptFormGermanTest = FormFixture;

TEST_F(HauptFormGermanTest, ShowsTheGermanTextsAndEveryCaptionFits) {
    Q_UNUSED(TestVersionRecord);
    Q_UNUSED(GermanEnvironment);
    auto form = OpenForm();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Zandrel (Version 2.0.0)"));
    EXPECT_EQ(form->pcMain->tabText(0), QStringLiteral("Kodieren"));
    EXPECT_EQ(form->pcMain->tabText(1), QStringLiteral("Skript kopieren"));
    EXPECT_EQ(form->pcMain->tabText(2), QStringLiteral("Anleitung"));
    EXPECT_EQ(form->pcHinweis->tabText(0), QStringLiteral("Beschreibung"));
    EXPECT_EQ(form->Label5->text(), QStringLiteral("Höhe:"));
    EXPECT_EQ(form->btCopy->text(), QStringLiteral("Kopieren"));
    EXPECT_EQ(form->rbScriptLong->text(), QStringLiteral("Dekodierskript zum Einfügen in den HTML-Kopf"));
    ExpectWholeLayout(*form);
}

// The build puts both manuals beside the program, where an installed one is looked for last.
TEST_F(HauptFormGermanTest, ShowsTheGermanManual) {
    const QString german = ReadManualText(ProgramDir + ManualFileNameIn(QStringLiteral("de")));
    // Checked first, because two empty texts would be equal too.
    ASSERT_TRUE(german.contains(QStringLiteral("Zeigt diesen Text."))) << ProgramDir.toStdString();
    auto form = OpenForm();
    EXPECT_EQ(form->meHelp->toPlainText(), german);
}

TEST_F(HauptFormGermanTest, SaveFailureIsReportedInGerman) {
    auto form = OpenForm();
    // The directory does not exist, so the write fails and the system's own reason, also in
    // German, ends the message.
    form->hcDir->setEditText(workPath(QStringLiteral("missing")));
    BoxWatch watch;
    form->btnWSkript->click();
    ASSERT_EQ(watch.boxes().size(), 1);
    EXPECT_EQ(watch.boxes()[0].text, QStringLiteral("Datei konnte nicht geschrieben werden: \"") +
                                         workPath(QStringLiteral("missing/decode.js")) +
                                         QStringLiteral("\"!\nDatei oder Verzeichnis nicht gefunden"));
}

TEST_F(HauptFormGermanTest, CopysWarningAboutTheLinkContentIsInGerman) {
    auto form = OpenForm();
    // Copy does nothing while both address fields are empty, so the warning needs an address here.
    form->hcBaseMail->setEditText(QStringLiteral("jo@example.org"));
    form->hcHinweis->setEditText(QStringLiteral("<b>Mail"));
    QString title, message;
    QStringList buttons;
    WhenModal([](QWidget* window) { return qobject_cast<TSelectDialog*>(window) != nullptr; },
              [&](QWidget* window) {
                  auto* box = qobject_cast<TSelectDialog*>(window);
                  title = box->windowTitle();
                  message = box->stCaption->text();
                  for (QPushButton* button : box->Buttons)
                      buttons << button->text();
                  // Rejecting the box counts as going back to the field: the clipboard keeps the
                  // text it had before.
                  box->reject();
              });
    form->btCopy->click();
    EXPECT_EQ(title, QStringLiteral("Inhalt des Links"));
    // Character 1 because positions count from one: the markup opens at the very start of the
    // field's text.
    EXPECT_EQ(message, QStringLiteral("Das Markup des Linkinhalts reicht bei Zeichen 1 („<b>Mail“) über den Link "
                                      "hinaus: ein Element bleibt offen\n"
                                      "In eine Seite eingefügt, ändert der Inhalt, was darauf folgt."));
    EXPECT_EQ(buttons, (QStringList{"Trotzdem kopieren", "Zurück zum Feld"}));
    EXPECT_EQ(Clipboard(), QStringLiteral("clipboard before"));
}

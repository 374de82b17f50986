/*
 * Sets up the translation and checks that message boxes come out in German. ShowAndClose hands
 * WhenShown a callback and then opens the box; the callback copies title and captions before it
 * closes the box.
 */
#include "dialogs/MsgDialogs.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMessageBox>
#include <gtest/gtest.h>

#include "i18n/Translation.h"
#include "support/ModalDriver.h"
#include "support/Printers.h"

namespace {

struct Shown {
    QString title;
    QStringList captions;
};

Shown ShowAndClose(TMsgDlgType type, TMsgDlgButtons buttons) {
    Shown shown;
    WhenShown<QMessageBox>([&](QMessageBox* box) {
        shown.title = box->windowTitle();
        for (QAbstractButton* b : box->buttons())
            shown.captions << b->text();
        box->close();
    });
    // Returns once the box has closed, so shown is filled by then; the callback must be armed
    // before this call.
    ShowMessageBox(QString(), QStringLiteral("Text"), type, buttons, DefaultDialogPos, 0, dmActiveForm);
    return shown;
}

TEST(MsgDialogsGerman, TitlesAndCaptionsAreTranslated) {
    InitTranslation(QCoreApplication::applicationDirPath());
    EXPECT_EQ(ShowAndClose(mtWarning, MsgButtons({mbOK})).title, QStringLiteral("Warnung"));
    EXPECT_EQ(ShowAndClose(mtError, MsgButtons({mbOK})).title, QStringLiteral("Fehler"));
    EXPECT_EQ(ShowAndClose(mtInformation, MsgButtons({mbOK})).title, QStringLiteral("Information"));

    const Shown confirm = ShowAndClose(mtConfirmation, MsgButtons({mbYes, mbNo, mbCancel, mbClose}));
    EXPECT_EQ(confirm.title, QStringLiteral("Bestätigen"));
    // Looks each caption up by itself, which leaves the order of the buttons open.
    for (const char* caption : {"&Ja", "&Nein", "Abbrechen", "&Schließen"})
        EXPECT_TRUE(confirm.captions.contains(QString::fromUtf8(caption))) << caption;
}

} // namespace

/*
 * Starts the translation from the program's own directory, opens a selection dialog with no
 * closing caption given, and checks that its last button reads the German word before closing the
 * dialog.
 */
#include "dialogs/SelectDlg.h"

#include <QCoreApplication>
#include <QPushButton>
#include <gtest/gtest.h>

#include "i18n/Translation.h"
#include "support/ModalDriver.h"
#include "support/Printers.h"

namespace {

TEST(SelectDlgGerman, ClosingButtonIsTranslatedInTheDialogsDomain) {
    InitTranslation(QCoreApplication::applicationDirPath());
    QString caption;
    WhenShown<TSelectDialog>([&](TSelectDialog* d) {
        caption = d->Buttons.last()->text();
        d->close();
    });
    ExecuteSelectDialog("T", "C", mtConfirmation, fsBold, {"A"}, {}, 0, -1, {});
    EXPECT_EQ(caption, QStringLiteral("Abbrechen"));
}

} // namespace

#include "dialogs/SelectDlg.h"

#include <QCoreApplication>
#include <QPushButton>
#include <gtest/gtest.h>

#include "i18n/Translation.h"
#include "msgdialogs/WindowWatch.h"
#include "support/TestEnv.h"

namespace {

TEST(SelectDlgGerman, ClosingButtonIsTranslatedInTheDialogsDomain) {
    // Also set here, so that the test holds whatever environment the runner passes on.
    ScopedEnv language("LANGUAGE", "de");
    ScopedEnv lang("LANG", "de_DE.UTF-8");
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

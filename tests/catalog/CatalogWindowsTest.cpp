// Every designed text of the windows reads German under a German environment: the windows are
// built once in English and once in German, and every text that came out the same is reported,
// unless it is one of the few texts that German writes the same way.
#include "WindowTexts.h"

#include "dialogs/MsgDialogs.h"
#include "dialogs/ShellDirDlg.h"
#include "i18n/ToolkitTranslation.h"
#include "i18n/Translation.h"
#include "main/HauptForm.h"
#include "support/ModalDriver.h"
#include "support/TestEnv.h"
#include "widgets/HistoryCombo.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTranslator>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Texts that are the same in German.
const QStringList SameInGerman{"OK", "Zandrel", "E-Mail: ", "Version", "Desktop", "Computer", "Name", "Information"};
// The main window's title carries the version: "Zandrel (Version 2.0.0)".
const QRegularExpression VersionCaption(QStringLiteral("^Zandrel \\(.*\\)$"));

const TMsgDlgButtons AllButtons = MsgButtons(
    {mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp, mbClose});
const QString BoxMessage = QStringLiteral("a message of the caller");

void Reject(QWidget* window) {
    if (auto* dialog = qobject_cast<QDialog*>(window))
        dialog->reject();
    else
        window->close();
}

// Collects the window's texts, then closes it.
WindowAction CollectAndClose(const QString& name, WindowTexts& texts) {
    return [name, &texts](QWidget* window) {
        CollectWindowTexts(window, name, texts);
        Reject(window);
    };
}

// What the user reads in one language: the main window, the directory dialog that Browse opens,
// the questions of that dialog's folder commands and the message boxes of every kind.
WindowTexts TextsIn(const char* language, const QString& startDir) {
    ScopedEnv languageVariable("LANGUAGE", language);
    // Qt's own texts (standard buttons) in the language, as the program loads them at start.
    std::unique_ptr<QTranslator> toolkit(InstallToolkitTranslations(*QCoreApplication::instance(), QLocale(language)));
    WindowTexts texts;
    auto form = std::make_unique<THauptForm>();
    auto dirDialog = std::make_unique<TShellDirDialog>();
    ShellDirDialog = dirDialog.get();
    form->show();
    CollectWindowTexts(form.get(), QStringLiteral("main window"), texts);

    form->hcDir->setEditText(startDir);
    TShellDirDialog* dialog = dirDialog.get();
    WhenModal([dialog](QWidget* w) { return w == dialog; },
              [&](QWidget*) {
                  CollectWindowTexts(dialog, QStringLiteral("directory dialog"), texts);
                  WhenModal(OtherThan(dialog), CollectAndClose(QStringLiteral("delete question"), texts));
                  dialog->itmDelete->trigger();
                  WhenModal(OtherThan(dialog), CollectAndClose(QStringLiteral("new folder question"), texts));
                  dialog->spbNew->click();
                  dialog->reject();
              });
    form->btDir->click();

    const std::pair<TMsgDlgType, const char*> kinds[] = {{mtWarning, "warning box"},
                                                         {mtError, "error box"},
                                                         {mtInformation, "information box"},
                                                         {mtConfirmation, "confirmation box"}};
    for (const auto& [type, name] : kinds) {
        WhenModal([](QWidget*) { return true; }, CollectAndClose(QString::fromLatin1(name), texts));
        ShowMessageBoxEx(QString(), BoxMessage, type, AllButtons, mbOK, DefaultDialogPos, 0, dmDesktop);
    }

    ShellDirDialog = nullptr;
    dirDialog.reset();
    form.reset();
    return texts;
}

class CatalogWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FWork.isValid());
        QDir::setCurrent(FWork.path());
        ASSERT_TRUE(QDir().mkpath(StartDir()));
        InitTranslation(QCoreApplication::applicationDirPath());
    }
    void TearDown() override { QDir::setCurrent(FOldDir); }

    QString StartDir() const { return FWork.filePath(QStringLiteral("pages")); }

    // Texts of the user or of this test, not of the program.
    bool UserData(const QString& text) const { return text.contains(FWork.path()) || text == BoxMessage; }

private:
    ScopedTestHome FHome;
    QTemporaryDir FWork;
    QString FOldDir = QDir::currentPath();
};

TEST_F(CatalogWindowsTest, EveryDesignedTextReadsGerman) {
    const WindowTexts english = TextsIn("en", StartDir());
    const WindowTexts german = TextsIn("de", StartDir());
    ASSERT_NE(german, english) << "no German at all: is the locale de_DE.UTF-8 there and the catalogs built?";

    QStringList windows;
    for (const QString& key : german.keys())
        windows << key.section(QLatin1Char(':'), 0, 0);
    windows.removeDuplicates();
    EXPECT_EQ(windows.size(), 8) << "windows seen: " << windows.join(QLatin1String(", ")).toStdString();

    std::string missing;
    for (auto it = german.cbegin(); it != german.cend(); ++it) {
        const QString& text = it.value();
        if (english.value(it.key()) != text || SameInGerman.contains(text) || VersionCaption.match(text).hasMatch() ||
            UserData(text))
            continue;
        missing += "\n  " + it.key().toStdString() + ": \"" + text.toStdString() + '"';
    }
    EXPECT_TRUE(missing.empty()) << "texts still in English under LANGUAGE=de:" << missing;
}

// Alt plus a letter reaches one control only: within a window (and within its menus) no two German
// texts claim the same access key.
TEST_F(CatalogWindowsTest, GermanAccessKeysAreUniqueInEachWindow) {
    const WindowTexts german = TextsIn("de", StartDir());
    static const QRegularExpression accessKey(QStringLiteral("&([^&])"));
    QMap<QString, QStringList> claims; // window and key -> texts
    for (auto it = german.cbegin(); it != german.cend(); ++it) {
        const QString text = QString(it.value()).replace(QLatin1String("&&"), QString());
        const QRegularExpressionMatch key = accessKey.match(text);
        if (!key.hasMatch())
            continue;
        const bool inMenu = it.key().contains(QLatin1String(" QAction "));
        const QString scope = it.key().section(QLatin1Char(':'), 0, 0) + (inMenu ? " menu" : "");
        claims[scope + QLatin1String(", Alt+") + key.captured(1).toUpper()] << it.value();
    }
    std::string clashes;
    for (auto it = claims.cbegin(); it != claims.cend(); ++it) {
        if (it.value().size() > 1)
            clashes += "\n  " + it.key().toStdString() + ": " + it.value().join(QLatin1String(", ")).toStdString();
    }
    EXPECT_TRUE(clashes.empty()) << "access keys claimed twice:" << clashes;
}

} // namespace

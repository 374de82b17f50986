// German (LANGUAGE=de, LANG=de_DE.UTF-8), against the catalogs built beside the test executables.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "LanguageEnvironment.h"
#include "i18n/Translation.h"
#include "support/Printers.h"

namespace {

const QString TestDomain = QStringLiteral("zandreltest");

struct German : testing::Environment {
    void SetUp() override { UseLanguage("de", "de_DE.UTF-8"); }
};
// Registered while statics are initialized, so German is in place before the first test body.
// GoogleTest deletes the object, so nothing here may.
testing::Environment* const GermanEnvironment = testing::AddGlobalTestEnvironment(new German);

// The link in /proc names the running binary whatever the working directory is. absolutePath then
// drops the file name and leaves the folder that holds "locale".
QString ExecutableDir() {
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
}

} // namespace

// Each test runs in a process of its own, so this one sees the facility before any set-up.
TEST(TranslationTest, FindsTheCatalogsBesideTheProgramWithoutSetUp) {
    EXPECT_EQ(Translate("Format error: "), QStringLiteral("Formatfehler: "));
}

TEST(TranslationTest, DefaultDomainTranslatesAndLeavesUnknownTextsAlone) {
    InitTranslation(ExecutableDir());
    EXPECT_EQ(Translate("Format error: "), QStringLiteral("Formatfehler: "));
    EXPECT_EQ(Translate("Version"), QStringLiteral("Version"));
    EXPECT_EQ(Translate("No such text in any catalog"), QStringLiteral("No such text in any catalog"));
    EXPECT_EQ(Translate(QString()), QString()); // not the catalog header
    EXPECT_EQ(TranslateIn(DialogsDomain, QString()), QString());
}

TEST(TranslationTest, DomainsTranslateIndependently) {
    // The trailing slash must make no difference to where the catalogs are looked for.
    InitTranslation(ExecutableDir() + QLatin1Char('/'));
    EXPECT_EQ(TranslateIn(TestDomain, "Only in the test catalog"), QStringLiteral("Nur im Testkatalog"));
    EXPECT_EQ(TranslateIn(TestDomain, "Öffnen"), QStringLiteral("Öffnen"));
    EXPECT_EQ(TranslateIn(TestDomain, "Open"), QStringLiteral("Öffnen")); // UTF-8 whatever the code set
    EXPECT_EQ(Translate("Only in the test catalog"), QStringLiteral("Only in the test catalog"));
    // A text missing from the named domain comes back as given. The default catalog, which does
    // have it, is not asked instead.
    EXPECT_EQ(TranslateIn(TestDomain, "Format error: "), QStringLiteral("Format error: "));
    EXPECT_EQ(TranslateIn(DefaultDomain, "Format error: "), QStringLiteral("Formatfehler: "));
}

TEST(TranslationTest, FallsBackToTheShareFolderOfAnInstalledProgram) {
    QTemporaryDir prefix;
    // Builds the layout of an installed program: the program folder is "bin", and its catalogs are
    // in "share/zandrel/locale" next to it. The bin folder stays empty, so the catalog copied
    // below has to be found through the share folder.
    ASSERT_TRUE(QDir(prefix.path()).mkpath("bin"));
    const QString messages = prefix.filePath("share/zandrel/locale/de/LC_MESSAGES");
    ASSERT_TRUE(QDir().mkpath(messages));
    ASSERT_TRUE(QFile::copy(ExecutableDir() + "/locale/de/LC_MESSAGES/default.mo", messages + "/default.mo"));

    InitTranslation(prefix.filePath("bin"));
    EXPECT_EQ(Translate("Format error: "), QStringLiteral("Formatfehler: "));
}

TEST(TranslationTest, AProgramDirWithoutCatalogsLeavesTextsEnglish) {
    // An installed copy on this machine would supply German texts even for an empty program
    // folder, so the expectation below would not hold.
    if (QFileInfo(ZANDREL_INSTALL_LOCALE_DIR).isDir())
        GTEST_SKIP() << "the program is installed here; its catalogs are found";
    QTemporaryDir empty;
    InitTranslation(empty.path());
    EXPECT_EQ(Translate("Format error: "), QStringLiteral("Format error: "));
}

TEST(TranslationTest, TheCatalogsLanguageIsTheOneItsTextsComeIn) {
    InitTranslation(ExecutableDir());
    EXPECT_EQ(CatalogLanguage(), QStringLiteral("de"));
}

TEST(TranslationTest, APluralTextTakesTheFormOfItsNumberInItsDomain) {
    InitTranslation(ExecutableDir());
    // One text serves as both singular and plural, so only the number can choose the form. German
    // uses its singular for 1 alone, which is why 0 takes "Verzeichnisse" just as 2 does.
    const QString dirs = QStringLiteral("%u directories");
    EXPECT_EQ(TranslatePluralIn(DialogsDomain, dirs, dirs, 1), QStringLiteral("%u Verzeichnis"));
    EXPECT_EQ(TranslatePluralIn(DialogsDomain, dirs, dirs, 0), QStringLiteral("%u Verzeichnisse"));
    EXPECT_EQ(TranslatePluralIn(DialogsDomain, dirs, dirs, 2), QStringLiteral("%u Verzeichnisse"));
    EXPECT_EQ(TranslatePlural(dirs, dirs, 1), dirs); // not a text of the default domain
    // Without a catalog entry the choice falls between the two given texts: 1 takes the first, 5
    // the second.
    EXPECT_EQ(TranslatePluralIn(TestDomain, QStringLiteral("one"), QStringLiteral("many"), 1), QStringLiteral("one"));
    EXPECT_EQ(TranslatePluralIn(TestDomain, QStringLiteral("one"), QStringLiteral("many"), 5), QStringLiteral("many"));
}

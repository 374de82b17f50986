// Under LANG=C with no LANGUAGE every text comes back as it was given.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "LanguageEnvironment.h"
#include "i18n/Translation.h"
#include "support/Printers.h"

namespace {
struct PlainC : testing::Environment {
    void SetUp() override { UseLanguage("", "C"); }
};
// The pointer is kept only so that the registration runs during static initialization. GoogleTest
// owns the object and calls its SetUp before the first test.
testing::Environment* const PlainCEnvironment = testing::AddGlobalTestEnvironment(new PlainC);
} // namespace

TEST(TranslationFallbackTest, TheCLocaleKeepsEnglish) {
    InitTranslation(QFileInfo(QFileInfo("/proc/self/exe").symLinkTarget()).absolutePath());
    EXPECT_EQ(Translate("Format error: "), QStringLiteral("Format error: "));
    EXPECT_EQ(TranslateIn("zandreltest", "Only in the test catalog"), QStringLiteral("Only in the test catalog"));
    EXPECT_EQ(CatalogLanguage(), QString());
}

TEST(TranslationFallbackTest, ALanguageWithoutCatalogKeepsEnglish) {
    // Replaces the C locale that PlainC set for the process, before this test asks for its first
    // text.
    UseLanguage("fr", "fr_FR.UTF-8");
    EXPECT_EQ(Translate("Format error: "), QStringLiteral("Format error: "));
    EXPECT_EQ(CatalogLanguage(), QString());
}

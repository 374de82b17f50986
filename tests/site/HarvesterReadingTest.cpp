// What "zandrel check" reads in a page, and what it still reads once "zandrel protect" has
// protected the page in either form.
#include "site/HarvesterReading.h"

#include "site/PageProtect.h"
#include "support/HarvesterTable.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

QStringList Lines(const QByteArray& page) {
    QStringList lines;
    for (const THarvestedAddress& found : HarvestedAddresses(page))
        lines << QStringLiteral("%1: %2 (%3)").arg(found.line).arg(found.address, HarvestPlaceText(found));
    return lines;
}

std::string Text(const QStringList& lines) {
    return lines.join(QStringLiteral(" | ")).toStdString();
}

// The lines with the place only in the element form.
QStringList InForm(QStringList lines, TLinkForm form) {
    if (form == TLinkForm::Script)
        lines.replaceInStrings(QRegularExpression(QStringLiteral(" \\(.*\\)$")), QString());
    return lines;
}

class HarvesterCase : public ::testing::TestWithParam<THarvesterCase> {};

TEST_P(HarvesterCase, ReadsTheExpectedAddressesInTheRawPage) {
    EXPECT_EQ(Text(Lines(GetParam().page)), Text(GetParam().found));
}

// A protected page shows no address but those that protect left, and with --all-addresses it
// tells of each of those.
TEST_P(HarvesterCase, ReadsOnlyWhatProtectLeftInEitherForm) {
    const THarvesterCase& c = GetParam();
    for (const TLinkForm form : {TLinkForm::Element, TLinkForm::Script}) {
        for (const bool all : {false, true}) {
            SCOPED_TRACE(std::string(form == TLinkForm::Element ? "element" : "script") +
                         (all ? ", all addresses" : ""));
            TPageProtectOptions options;
            options.form = form;
            options.allAddresses = all;
            options.drawKey = [] { return 200; };
            const TPageProtection result = ProtectPage(c.page, options);
            ASSERT_EQ(result.failure.toStdString(), "");
            EXPECT_EQ(Text(InForm(Lines(result.bytes), form)), Text(InForm(all ? c.leftWith : c.leftWithout, form)));
            if (all) {
                EXPECT_EQ(result.linkLeft, !c.leftWith.isEmpty()) << Text(result.notes);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, HarvesterCase, ::testing::ValuesIn(HarvesterCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The disguise of the link's own address is coded as the address would be, and said; another
// address in a disguise is not the link's and stays.
TEST(ProtectPage, CodesALinkTextThatSpellsItsOwnAddressInADisguise) {
    TPageProtectOptions options;
    options.drawKey = [] { return 200; };
    const TPageProtection result = ProtectPage(
        "<p><a href=\"mailto:jo@example.org\">jo (at) example (dot) org</a> or ann at example dot org</p>", options);
    EXPECT_EQ(result.addressTextsCoded, 1);
    EXPECT_FALSE(result.bytes.contains("jo (at) example")) << result.bytes.toStdString();
    EXPECT_TRUE(result.bytes.contains("ann at example dot org"));
    EXPECT_EQ(Text(result.notes), "line 1: the text of a mail link spelt its address in a disguise "
                                  "(\"jo (at) example (dot) org\") and was coded as the address is");
}

TEST(HarvestedAddresses, APageThatIsNotUtf8IsReadOneCharacterPerByte) {
    // "\xC7\x85" would be a letter in UTF-8; here it is "Ç" and a control character.
    EXPECT_EQ(Text(Lines("<p>M\xFCller: m\xFCller@ex.de \xC7\x85@ex.de</p>")),
              Text({QStringLiteral(u"1: m\u00FCller@ex.de (text)")}));
}

TEST(HarvestedAddresses, APageTooDeepToParseIsReadAsSource) {
    const QByteArray page = QByteArray("<div>").repeated(kDefaultMaxDepth + 1) + "\njo@example.org";
    EXPECT_EQ(Text(Lines(page)), Text({QStringLiteral("2: jo@example.org (source)")}));
}

} // namespace

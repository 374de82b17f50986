// The harvester that the browser tests run on their page sources: it must find an address in
// each way a page may write one, so that finding nothing in a page means something.
#include "support/HarvesterCheck.h"
#include "main/Coder.h"
#include "main/ScriptTexts.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

namespace {

// One way of writing an address and the address it must yield, both as UTF-8 bytes.
struct Case {
    const char* source;
    const char* address;
};

TEST(HarvestAddresses, FindsAnAddressHoweverThePageWritesIt) {
    // Most rows need one kind of decoding or none. Three need several rounds: "\\x25\\x34\\x30"
    // gives "%40" and then "@", "%26%2364;" gives "&#64;" and then "@", and "\\x26#x40;" gives
    // "&#x40;" and then "@".
    const Case cases[] = {
        {"<p>info@example.com</p>", "info@example.com"},
        {"<a href=\"mailto:info@example.com?subject=Hi\">Mail</a>", "info@example.com"},
        {"<p>\"john doe\"@example.com</p>", "\"john doe\"@example.com"},
        {"info&commat;example&period;com", "info@example.com"},
        {"info&#64;example.com", "info@example.com"},
        {"info&#x40;example&#46com", "info@example.com"},
        {"<a href=\"mailto:info%40example.com\">", "info@example.com"},
        {"<a href=\"mailto:info%40m%C3%BCller.de\">", "info@m\xC3\xBCller.de"},
        {"document.write('info\\x40example.com')", "info@example.com"},
        {"document.write(\"info\\u0040example.com\")", "info@example.com"},
        {"document.write(\"info\\u{40}example.com\")", "info@example.com"},
        {"document.write(\"info\\100example.com\")", "info@example.com"},
        {"document.write(\"info\\x25\\x34\\x30example.com\")", "info@example.com"},
        {"<a href=\"mailto:info%26%2364;example.com\">", "info@example.com"},
        {"document.write('info\\x26#x40;example\\u002ecom')", "info@example.com"},
        {"info at example dot com", "info@example.com"},
        {"info [at] example [dot] com", "info@example.com"},
        {"info(at)example(dot)com", "info@example.com"},
        {"\xD0\xB8\xD0\xB2\xD0\xB0\xD0\xBD@\xD0\xBF\xD1\x80\xD0\xB8\xD0\xBC\xD0\xB5\xD1\x80.\xD1\x80\xD1\x84",
         "\xD0\xB8\xD0\xB2\xD0\xB0\xD0\xBD@\xD0\xBF\xD1\x80\xD0\xB8\xD0\xBC\xD0\xB5\xD1\x80.\xD1\x80\xD1\x84"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        // Compares the whole list, so a second, wrongly cut address fails the row just as a
        // missing one does.
        EXPECT_EQ(HarvestAddresses(c.source), QStringList{QString::fromUtf8(c.address)});
    }
}

TEST(HarvestAddresses, FindsNothingInZandrelFragmentsAndDecoders) {
    // The address carries a subject, so the coded text holds more than a bare address.
    const QString coded = CodeAddress(QStringLiteral("info@example.com?subject=Hello"), 200);
    // Fragments and decoder scripts are joined into one page, because an address readable in any
    // of them would give it away. The harvester also undoes HTML, percent and JavaScript escapes,
    // so the coded text must not turn into an address through those either.
    const QString page = QStringLiteral("<p>Write to us at the office.</p>") + InlineScriptText() + ScriptTagText() +
                         AddressFragment(QStringLiteral("Mail"), coded) +
                         ElementFragment(AddressTextFragment(coded), coded) + DecoderFileText() +
                         ElementDecoderFileText();
    EXPECT_EQ(HarvestAddresses(page.toUtf8()), QStringList());
}

} // namespace

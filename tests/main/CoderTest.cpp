/*
 * Checks the steps that turn an address into page code: mending it, coding it with a key, and
 * wrapping the coded text in a script call, a link element or a span. The coding tests undo the
 * code with the small decoder below and compare the result with the input, while the fragment
 * tests compare whole strings, since the exact characters matter to HTML, JavaScript and XML
 * parsers. Keys are passed in as fixed numbers except in the DrawKey tests, which use seeded
 * generators, so each run sees the same values.
 */
#include "main/Coder.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QXmlStreamReader>

namespace {

// Splitting yields at least one part even for an empty text, so the list is never empty; a part
// that is not a number becomes 0.
QList<int> Numbers(const QString& coded) {
    QList<int> result;
    for (const QString& part : coded.split(QLatin1Char(':')))
        result.append(part.toInt());
    return result;
}

// Exclusive or with the same key undoes itself: for 128:225, 225 ^ 128 = 97, which is a. Element 0
// is the key, so decoding starts at 1, and a list with the key alone gives an empty text.
QString Decoded(const QList<int>& numbers) {
    QString result;
    for (qsizetype i = 1; i < numbers.size(); ++i)
        result += QChar(char16_t(numbers[i] ^ numbers[0]));
    return result;
}

// The fragment's lines are parted by lone carriage returns. With fewer than two lines value()
// gives an empty text, so a wrong fragment fails the comparison and does not crash the test.
QString SecondLine(const QString& fragment) {
    return fragment.split(QLatin1Char('\r')).value(1);
}

} // namespace

TEST(CodeAddress, WritesKeyThenEachCodeUnitExclusiveOrKey) {
    // 97 ^ 128 = 225 and 98 ^ 128 = 226. An empty address, below, leaves the key without a colon
    // after it.
    EXPECT_EQ(CodeAddress(QStringLiteral("ab"), 128), QStringLiteral("128:225:226"));
    EXPECT_EQ(CodeAddress(QString(), 200), QStringLiteral("200"));
    // U+20AC keeps its high byte: 0x20AC ^ 0xC8 = 0x2064.
    EXPECT_EQ(CodeAddress(QStringLiteral("\u20AC"), 200), QStringLiteral("200:8292"));
}

TEST(CodeAddress, DecodesBackForEveryKindOfText) {
    // None of these holds a character that MendAddress() changes, which is why the decoded text
    // can be compared with the input itself.
    const QStringList addresses = {
        QStringLiteral("info@example.com"),
        QStringLiteral("@example.com"),
        QStringLiteral("name only"),
        QStringLiteral(" spaced  out "),
        QStringLiteral("j\u00FCrgen@m\u00FCller.de"),
        QStringLiteral("\u20AC\u4E2D@x"),
        QString::fromUtf8("smile\xF0\x9F\x98\x80@x.org"),
    };
    for (const QString& address : addresses) {
        // Both ends of the key range and one key between them.
        for (int key : {128, 171, 255}) {
            SCOPED_TRACE(address.toStdString() + " key " + std::to_string(key));
            const QString coded = CodeAddress(address, key);
            EXPECT_FALSE(coded.startsWith(':') || coded.endsWith(':') || coded.contains(' '));
            const QList<int> numbers = Numbers(coded);
            // One number for each UTF-16 code unit plus the key. The assertion must stop the test
            // here, as the loop below indexes numbers by the address's length.
            ASSERT_EQ(numbers.size(), address.size() + 1);
            EXPECT_EQ(numbers[0], key);
            EXPECT_EQ(Decoded(numbers), address);
            for (qsizetype i = 0; i < address.size(); ++i) {
                const int unit = address[i].unicode();
                if (unit < 128) {
                    EXPECT_TRUE(numbers[i + 1] >= 128 && numbers[i + 1] <= 255);
                }
                // The key is below 256 and so changes the low byte only.
                if (unit > 255) {
                    EXPECT_EQ(numbers[i + 1] >> 8, unit >> 8);
                }
            }
        }
    }
}

TEST(CodeAddress, CharacterOutsideBasicPlaneGivesOneNumberPerSurrogate) {
    // U+1F600 is the pair D83D DE00 in UTF-16. Each half is coded on its own: 0xD83D ^ 130 =
    // 0xD8BF, or 55487.
    const QList<int> numbers = Numbers(CodeAddress(QString::fromUtf8("\xF0\x9F\x98\x80"), 130));
    ASSERT_EQ(numbers.size(), 3);
    EXPECT_EQ(numbers[1], 0xD83D ^ 130);
    EXPECT_EQ(numbers[2], 0xDE00 ^ 130);
}

// The cases hold two rules. Double quotes, hash signs, control characters and DEL are encoded on
// either side of the at sign. Question marks, ampersands and percent signs are encoded in the name
// part only, because after the at sign they belong to the headers of a mail link. Spaces, angle
// brackets and non-ASCII letters stay as they are.
TEST(MendAddress, PercentEncodesWhatWouldBreakTheLinkAndNothingElse) {
    struct Case {
        const char* name;
        QString address;
        QString mended;
    };
    // The percent sign shows why the side matters: a%40b in the name part becomes a%2540b, so that
    // a link decodes back to the typed text, while 50%25 in a header is already encoded and would
    // be spoilt by a second pass. Without an at sign the whole text counts as the name part.
    const Case cases[] = {
        {"quoted name with a space", QStringLiteral("\"john doe\"@example.com"),
         QStringLiteral("%22john doe%22@example.com")},
        {"quoted name", QStringLiteral("\"test\"@iana.org"), QStringLiteral("%22test%22@iana.org")},
        {"quoted space", QStringLiteral("\" \"@example.org"), QStringLiteral("%22 %22@example.org")},
        {"markup in quotes", QStringLiteral("\"><img src=x onerror=alert(1)>\"@example.com"),
         QStringLiteral("%22><img src=x onerror=alert(1)>%22@example.com")},
        {"quoted at sign", QStringLiteral("\"a@b\"@example.com"), QStringLiteral("%22a@b%22@example.com")},
        {"question mark", QStringLiteral("user?subject=hi@example.com"),
         QStringLiteral("user%3Fsubject=hi@example.com")},
        {"hash", QStringLiteral("#user@example.com"), QStringLiteral("%23user@example.com")},
        {"percent", QStringLiteral("a%40b@example.com"), QStringLiteral("a%2540b@example.com")},
        {"ampersand", QStringLiteral("a&copy@example.com"), QStringLiteral("a%26copy@example.com")},
        {"tab", QStringLiteral("a\tb@example.com"), QStringLiteral("a%09b@example.com")},
        {"line ends", QStringLiteral("a\r\nb@example.com"), QStringLiteral("a%0D%0Ab@example.com")},
        {"NUL, unit separator and DEL", QString(QChar(0)) + QStringLiteral("\x1F\x7F@x.org"),
         QStringLiteral("%00%1F%7F@x.org")},
        {"headers of a base address", QStringLiteral("info@example.com?subject=Hello there&body=50%25 off"),
         QStringLiteral("info@example.com?subject=Hello there&body=50%25 off")},
        {"hash in a header", QStringLiteral("info@example.com?subject=Issue #5"),
         QStringLiteral("info@example.com?subject=Issue %235")},
        {"quote, controls and DEL after the at sign", QStringLiteral("a@b\"c\td\x7F"),
         QStringLiteral("a@b%22c%09d%7F")},
        {"no at sign: all of it is a name part", QStringLiteral("name?&%\"#"), QStringLiteral("name%3F%26%25%22%23")},
        {"IDN domain", QStringLiteral("info@b\u00FCcher.example"), QStringLiteral("info@b\u00FCcher.example")},
        {"non-Latin name part", QStringLiteral("\u043F\u043E\u0447\u0442\u0430@\u4F8B\u5B50.\u4E2D\u56FD"),
         QStringLiteral("\u043F\u043E\u0447\u0442\u0430@\u4F8B\u5B50.\u4E2D\u56FD")},
        {"outside the basic plane", QString::fromUtf8("smile\xF0\x9F\x98\x80@x.org"),
         QString::fromUtf8("smile\xF0\x9F\x98\x80@x.org")},
        {"spaces, dots, apostrophes and the rest of ASCII",
         QStringLiteral(" o'neil.j x+y<>!$()*,;:=[]^`{|}~\\/@example.ie "),
         QStringLiteral(" o'neil.j x+y<>!$()*,;:=[]^`{|}~\\/@example.ie ")},
        {"empty", QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MendAddress(c.address), c.mended);
    }
}

// The mend comes before the coding: the quotes become %22 and the hash %23, while ? and & stay
// because they follow the at sign.
TEST(CodeAddress, CodesTheMendedAddress) {
    EXPECT_EQ(Decoded(Numbers(CodeAddress(QStringLiteral("\"a b\"@x?s=1&t=#"), 200))),
              QStringLiteral("%22a b%22@x?s=1&t=%23"));
}

// This text would change under the mend, where %22 in the name part would become %2522 and the
// hash %23. Text that needs no mend is coded just as CodeAddress() does it.
TEST(CodeWrittenAddress, CodesEachCodeUnitAsWrittenWithoutTheMend) {
    const QString written = QStringLiteral("%22a b%22@x?subject=a%20b&body=#\u20AC");
    EXPECT_EQ(Decoded(Numbers(CodeWrittenAddress(written, 131))), written);
    EXPECT_EQ(CodeWrittenAddress(QStringLiteral("ab"), 128), QStringLiteral("128:225:226"));
}

TEST(DrawKey, StaysWithin128To255AndReachesBothEnds) {
    // A generator of its own with a fixed seed gives the same draws in every run, so reaching both
    // ends is not left to chance.
    QRandomGenerator generator(12345);
    // The start values lie outside the key range, so the first draw replaces both.
    int lowest = 1000, highest = -1;
    for (int i = 0; i < 20000; ++i) {
        const int key = DrawKey(generator);
        lowest = std::min(lowest, key);
        highest = std::max(highest, key);
    }
    EXPECT_EQ(lowest, 128);
    EXPECT_EQ(highest, 255);
}

TEST(DrawKey, SameSeedGivesSameKeys) {
    // Seeds the shared generator that KeyGenerator() hands out. Comparing two draws shows that
    // seeding restarts the whole sequence, not just its first key. The generator stays on this
    // sequence for later tests in the same process.
    SeedKeyGenerator(42);
    const int first = DrawKey(KeyGenerator());
    const int second = DrawKey(KeyGenerator());
    SeedKeyGenerator(42);
    EXPECT_EQ(DrawKey(KeyGenerator()), first);
    EXPECT_EQ(DrawKey(KeyGenerator()), second);
}

TEST(ImageTag, WritesPathAndSpinnerNumbersAndEndsWithItsBracket) {
    EXPECT_EQ(ImageTag(QStringLiteral("img/mail.gif"), 20, 15),
              QStringLiteral("<img src=\"img/mail.gif\" width=\"20\" height=\"15\" alt=\"E-Mail\" border=\"0\">"));
    EXPECT_EQ(ImageTag(QString(), 10, 1000),
              QStringLiteral("<img src=\"\" width=\"10\" height=\"1000\" alt=\"E-Mail\" border=\"0\">"));
}

// The value stands in double quotes, so a double quote and an ampersand must be escaped, while the
// apostrophe may stay. AddressFragment() escapes the apostrophe when the tag goes into its
// single-quoted argument.
TEST(ImageTag, WritesPathAsAttributeValue) {
    EXPECT_EQ(ImageTag(QStringLiteral("a&b \"q\" Bob's.png"), 32, 32),
              QStringLiteral("<img src=\"a&amp;b &quot;q&quot; Bob's.png\" width=\"32\" height=\"32\" alt=\"E-Mail\" "
                             "border=\"0\">"));
}

TEST(AddressFragment, IsThreeLinesWithLoneCarriageReturns) {
    const QString fragment = AddressFragment(QStringLiteral("Mail me"), QStringLiteral("130:227"));
    EXPECT_EQ(fragment, QStringLiteral("<script language=\"JavaScript\" type=\"text/javascript\">\r"
                                       "Decode('Mail me','130:227');\r"
                                       "</script>"));
    // Empty content still gives an empty first argument, so the coded address stays the second
    // one.
    EXPECT_EQ(SecondLine(AddressFragment(QString(), QStringLiteral("200"))), QStringLiteral("Decode('','200');"));
}

// The tag's double quotes need no escape inside the single-quoted JavaScript string.
TEST(AddressFragment, ImageTagIsTheWholeFirstArgument) {
    const QString tag = ImageTag(QStringLiteral("m.gif"), 24, 12);
    EXPECT_EQ(SecondLine(AddressFragment(tag, QStringLiteral("128"))),
              QStringLiteral("Decode('<img src=\"m.gif\" width=\"24\" height=\"12\" alt=\"E-Mail\" border=\"0\">',"
                             "'128');"));
}

// The content must survive two parsers. For JavaScript the backslash, the apostrophe and the line
// ends are escaped, U+2028 and U+2029 included, which older engines take as line ends within a
// string. For HTML a </script in any case would end the element early, and <!-- changes how the
// rest of the script is read. The added backslash breaks both sequences, and JavaScript reads <\/
// as </ again. Only the start of the tag is matched, so </scripts is escaped too, but </scrip> is
// not.
TEST(AddressFragment, WritesLinkContentAsJavaScriptStringLiteral) {
    struct Case {
        const char* name;
        QString content;
        QString written;
    };
    const Case cases[] = {
        {"plain text unchanged", QStringLiteral("Write to J\u00FCrgen \U0001F600 &amp; <b>us</b> \"now\""),
         QStringLiteral("Write to J\u00FCrgen \U0001F600 &amp; <b>us</b> \"now\"")},
        {"closing tags that are not script", QStringLiteral("</b></scrip></scripts"),
         QStringLiteral("</b></scrip><\\/scripts")},
        {"apostrophe", QStringLiteral("Bob's page"), QStringLiteral("Bob\\'s page")},
        {"backslash", QStringLiteral("C:\\new"), QStringLiteral("C:\\\\new")},
        {"line ends", QStringLiteral("a\r\nb"), QStringLiteral("a\\r\\nb")},
        {"line and paragraph separators", QStringLiteral("a\u2028b\u2029c"), QStringLiteral("a\\u2028b\\u2029c")},
        {"script end tag", QStringLiteral("x</script>y"), QStringLiteral("x<\\/script>y")},
        {"script end tag in any case", QStringLiteral("</SCRIPT</ScRiPt"), QStringLiteral("<\\/SCRIPT<\\/ScRiPt")},
        {"comment opener", QStringLiteral("<!-- x -->"), QStringLiteral("<\\!-- x -->")},
        {"lone angle bracket at the end", QStringLiteral("a <"), QStringLiteral("a <")},
        {"partial comment opener", QStringLiteral("<!- <!"), QStringLiteral("<!- <!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Line ends in the content are written as backslash escapes; a raw carriage return would
        // split the call, and SecondLine() would return only its first piece.
        EXPECT_EQ(SecondLine(AddressFragment(c.content, QStringLiteral("200:1"))),
                  QStringLiteral("Decode('") + c.written + QStringLiteral("','200:1');"));
    }
}

// The content is markup supplied by the caller and is not escaped again: &amp; stays &amp; and the
// tags stay tags.
TEST(ElementFragment, IsOneLinkWithTheCodedAddressAndTheContentAsItStands) {
    EXPECT_EQ(ElementFragment(QStringLiteral("Write to <b>us</b> &amp; \"them\""), QStringLiteral("130:227:228")),
              QStringLiteral("<a data-zandrel=\"130:227:228\">Write to <b>us</b> &amp; \"them\"</a>"));
    EXPECT_EQ(ElementFragment(QString(), QStringLiteral("200")), QStringLiteral("<a data-zandrel=\"200\"></a>"));
}

// XML forbids < in an attribute value, so it becomes &lt;, while > is allowed and stays. The
// closing slash is what XML asks of an element without content.
TEST(ElementFragment, ImageIsSelfClosedAndItsPathAnXmlAttributeValue) {
    EXPECT_EQ(SelfClosedImageTag(QStringLiteral("img/mail.gif"), 20, 15),
              QStringLiteral("<img src=\"img/mail.gif\" width=\"20\" height=\"15\" alt=\"E-Mail\" border=\"0\" />"));
    EXPECT_EQ(SelfClosedImageTag(QStringLiteral("a&b<\"q\">.png"), 10, 1000),
              QStringLiteral("<img src=\"a&amp;b&lt;&quot;q&quot;>.png\" width=\"10\" height=\"1000\" alt=\"E-Mail\" "
                             "border=\"0\" />"));
}

TEST(AddressTextFragment, ShowsTheFallbackAsPlainTextAndNoPartOfTheAddress) {
    const QString coded = CodeAddress(QStringLiteral("info@example.com"), 171);
    const QString fragment = AddressTextFragment(coded);
    EXPECT_EQ(fragment, QStringLiteral("<span data-zandrel-text=\"") + coded + QStringLiteral("\">") +
                            DefaultAddressTextFallback() + QStringLiteral("</span>"));
    // The fallback can be read in the page without any decoding, so no piece of the sample address
    // may occur in it.
    for (const char* part : {"info", "example", "@", ".com"})
        EXPECT_FALSE(DefaultAddressTextFallback().contains(QLatin1String(part))) << part;
    // A fallback given by the caller is text, not markup: its </span> is escaped and cannot close
    // the element.
    EXPECT_EQ(AddressTextFragment(QStringLiteral("128"), QStringLiteral("<b> & </span>")),
              QStringLiteral("<span data-zandrel-text=\"128\">&lt;b&gt; &amp; &lt;/span&gt;</span>"));
}

// The element form goes into XHTML pages too: with a well-formed content, every part of it is
// well-formed XML.
TEST(ElementFragment, IsWellFormedXmlWithImageTextAndOddPaths) {
    // The coded form consists of digits and colons, so even an address with quotes and angle
    // brackets fits into an attribute as it is.
    const QString coded = CodeAddress(QStringLiteral("\"a&b\"<x>@example.com"), 140);
    const QStringList fragments = {
        ElementFragment(SelfClosedImageTag(QStringLiteral("a&b <\"q\"> Bob's.png"), 24, 12), coded),
        ElementFragment(AddressTextFragment(coded, QStringLiteral("<&>\"'")), coded),
        ElementFragment(QStringLiteral("Mail <b>me</b>"), coded),
    };
    for (const QString& fragment : fragments) {
        // An XML document needs exactly one root element, so the fragment is put into a paragraph
        // in the XHTML namespace.
        QXmlStreamReader reader(QStringLiteral("<p xmlns=\"http://www.w3.org/1999/xhtml\">") + fragment +
                                QStringLiteral("</p>"));
        // The reader reports an error only when it gets there, so the whole document is read;
        // atEnd() also turns true after an error, which ends the loop.
        while (!reader.atEnd())
            reader.readNext();
        EXPECT_FALSE(reader.hasError()) << fragment.toStdString() << ": " << reader.errorString().toStdString();
    }
}

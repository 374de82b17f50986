// The pages that ProtectPage leaves unparsed: the text search through character references, and
// for every page of the corpora the same result as when the page is parsed.
#include "site/PagePrefilter.h"
#include "site/PageProtect.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>

#include <iostream>

#include <optional>

namespace {

// The key is fixed at 200 because two runs over the same page are compared byte by byte; a key
// drawn at random would make them differ.
TPageProtectOptions Options(TLinkForm form = TLinkForm::Element, bool allAddresses = false, bool xhtml = false) {
    TPageProtectOptions options;
    options.form = form;
    options.allAddresses = allAddresses;
    options.xhtml = xhtml;
    options.drawKey = [] { return 200; };
    return options;
}

// The yardstick of this file: with the prefilter switched off ProtectPage has to parse the page.
// The options come by value, so the caller's set keeps its prefilter for the next call.
TPageProtection Parsed(const QByteArray& page, TPageProtectOptions options) {
    options.prefilter = false;
    return ProtectPage(page, options);
}

// Every field, so that a difference shows which one.
void ExpectSame(const TPageProtection& a, const TPageProtection& b) {
    EXPECT_EQ(a.bytes, b.bytes);
    EXPECT_EQ(a.changed, b.changed);
    EXPECT_EQ(a.linksProtected, b.linksProtected);
    EXPECT_EQ(a.addressTextsCoded, b.addressTextsCoded);
    EXPECT_EQ(a.addressTextsLeft, b.addressTextsLeft);
    // Both flags can be true on a page that has nothing to protect but already loads a decoder. A
    // page left unparsed must therefore still report the script tags that it holds.
    EXPECT_EQ(a.usesDecodeJs, b.usesDecodeJs);
    EXPECT_EQ(a.usesZandrelJs, b.usesZandrelJs);
    EXPECT_EQ(a.notes, b.notes);
    EXPECT_EQ(a.failure, b.failure);
    EXPECT_EQ(a.linkLeft, b.linkLeft);
}

// The two kinds of error weigh differently. A text found in vain costs one parse, while a text
// overlooked would leave a mail link unprotected without a word.
TEST(MayHoldText, ReadsCharacterReferencesAndEitherLetterCase) {
    // In "&#109ailto:" the digits end at the "a", so 109 gives "m" without a semicolon. 4294967405
    // is 2^32 + 109 and leaves 109 in 32 bits, so that row has to be found. 365 is 256 + 109 and
    // leaves 109 only if cut to 8 bits, which must not happen, so that row must not be found.
    const struct {
        const char* bytes;
        const char* text;
        bool held;
    } cases[] = {
        {"href=\"mailto:jo@ex.org\"", "mailto:", true},
        {"HREF=MAILTO:jo", "mailto:", true},
        {"MaIlTo:", "mailto:", true},
        {"&#109;ailto:", "mailto:", true},
        {"&#x6d;ailto:", "mailto:", true},
        {"&#X6D;AILTO:", "mailto:", true},
        {"&#0000109;ailto:", "mailto:", true},
        {"&#77;ailto:", "mailto:", true}, // "M"
        {"&#109ailto:", "mailto:", true}, // without the semicolon
        {"mai&#108;to:", "mailto:", true},
        {"mailto&colon;", "mailto:", true},
        {"mailto&colon", "mailto:", true},
        {"mailto&#58;", "mailto:", true},
        {"&#109;&#97;&#105;&#108;&#116;&#111;&#58;", "mailto:", true},
        {"&#x000006D;&#X41;&#105&#x6C;t&#111&#x3A", "mailto:", true},
        {"&#4294967405;ailto:", "mailto:", true}, // 2^32 + 109: a sum that wraps around
        {"&#x10000006d;ailto:", "mailto:", true},
        {"jo@ex.org", "@", true},
        {"jo&#64;ex.org", "@", true},
        {"jo&#x40;ex.org", "@", true},
        {"jo&commat;ex.org", "@", true},
        {"src=\"zandrel&period;js\"", "zandrel.js", true},
        {"src=\"&#122;andrel.js\"", "zandrel.js", true},
        {"&amp;", "&", true},
        {"&", "&", true},
        {"&fjlig;s", "js", true}, // the "j" of "fj"
        {"&fjlig;", "f", true},
        // Cannot read as the text.
        {"", "mailto:", false},
        {"mailto", "mailto:", false},
        {"mail to:", "mailto:", false},
        {"mai-lto:", "mailto:", false},
        {"mailto;", "mailto:", false},
        {"mailto&semi;", "mailto:", false},
        {"&#109;ailto&#59;", "mailto:", false},
        {"&#8288;mailto", "mailto:", false},
        {"&#x;ailto:", "mailto:", false},
        {"&#;mailto", "mailto:", false},
        {"&#365;ailto:", "mailto:", false},       // 256 + 109
        {"&#x16d;ailto:", "mailto:", false},      // the same
        {"&Colon;", ":", false},                  // a double colon sign
        {"mailto\xEF\xBC\x9A", "mailto:", false}, // a fullwidth colon
        {"jo&#65312;ex.org", "@", false},         // a fullwidth "@"
        {"jo(at)ex.org &nbsp; &amp;&lt;&copy;", "@", false},
        {"zandrel-js", "zandrel.js", false},
        {"&nvlt;s", "<s", false}, // "<" and a combining mark
        {"ma&#0;ilto:", "mailto:", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.bytes) + " / " + c.text);
        // The rows are C strings, which end at the first NUL, so a zero can be tested only in the
        // form of a reference, as in the last row.
        EXPECT_EQ(MayHoldText(c.bytes, c.text), c.held);
    }
}

// The letters of "mailto:" compare case-blind only to their ASCII forms: no other character can
// start a mail link's href.
TEST(MayHoldText, NoOtherCharacterComparesEqualToALetterOfMailto) {
    // ASCII is left out because the capital letters there are meant to match; everything from 0x80
    // to the last code point is tried.
    for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
        // Surrogates are halves of UTF-16 pairs and no characters of their own.
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        // A code point above U+FFFF becomes two QChars here, so the comparison is made between
        // strings and not between single QChars.
        const QString character = QString::fromUcs4(&c, 1);
        // The result belongs to these letters and does not carry over to the whole alphabet: "k",
        // for one, has such a partner in the Kelvin sign, U+212A.
        for (char letter : QByteArray("mailto:@"))
            ASSERT_NE(character.compare(QLatin1Char(letter), Qt::CaseInsensitive), 0) << uint(c) << " " << letter;
    }
}

// The defer attribute is written with a value because XML knows no attribute without one, so the
// same tag serves HTML and XHTML pages.
const QByteArray ZandrelTag = "<script src=\"zandrel.js\" defer=\"defer\"></script>";

QByteArray Page(const QByteArray& head, const QByteArray& body) {
    return "<!DOCTYPE html>\n<html><head><title>t</title>" + head + "</head>\n<body>" + body + "</body></html>\n";
}

// Each page is judged twice: whether the prefilter decides it alone, as the row says, and whether
// its answer equals that of a full parse. The rows with skipped set to false also pin down where
// it has to give up, for instance when the decoder's name stands in a comment or in plain text.
TEST(PrefilteredPage, SkipsOnlyWhatProtectingLeavesAlone) {
    const TPageProtectOptions element = Options();
    const TPageProtectOptions all = Options(TLinkForm::Element, true);
    const TPageProtectOptions xhtmlScript = Options(TLinkForm::Script, false, true);
    TPageProtectOptions elsewhere = Options();
    // The decoder is looked for under the address given in the options, so the row that loads it
    // from ../js/ needs a set of its own.
    elsewhere.zandrelJsSource = QStringLiteral("../js/zandrel.js");
    // Little endian UTF-16 behind its byte order mark: "<" becomes the bytes 3C 00. A search for
    // ASCII text finds nothing in it, so the prefilter must not take it for a page without links.
    QByteArray utf16 = "\xFF\xFE";
    for (char c : QByteArray("<p>no link</p>"))
        utf16 += QByteArray(1, c) + '\0';
    const struct {
        const char* name;
        // A QByteArray and not a C string, since two rows hold NUL bytes. The one written as a
        // literal passes its length, 10, because the constructor would otherwise stop at the NUL.
        QByteArray page;
        TPageProtectOptions options;
        bool skipped;
    } cases[] = {
        {"NoLink", Page("", "<p>Write to us (at) example.org &amp; &nbsp;&#8212; mail to: us</p>"), element, true},
        // An address in the text is counted as left readable without --all-addresses.
        {"AnAddressButNotAllAddresses", Page("", "<p>jo@ex.org</p>"), element, false},
        {"AHiddenAddressButNotAllAddresses", Page("", "<p>jo&#64;ex.org</p>"), element, false},
        {"AnAddressWithAReferenceAfterTheAt", Page("", "<p>jo@ex&#46;org</p>"), element, false},
        {"AtRulesAndDecoratorsHoldNoAddress",
         Page("<style>@media print{}\n@import url(a.css);</style>", "<pre>\n@classmethod\n x = a @ b</pre>"), element,
         true},
        {"AtSignsInCodeHoldNoAddress", Page("", "<code>m@n</code> <code>git@host:repo</code>a@b"), element, true},
        {"AnAddressInARunOfCode", Page("", "<code>--to=jo@ex.org</code>"), element, false},
        {"AQuotedName", Page("", "<p>\"jo doe\"@ex.org</p>"), element, false},
        {"AnAddressOutsideAscii", Page("", "<p>j\xC3\xB6@ex.org</p>"), element, false},
        {"AnAddressInAReferencedRun", Page("", "<p>(jo@ex&#46;org)</p>"), element, false},
        {"AnAtInAUrl", Page("", "<a href=\"https://ex.org/@jo?a=1&amp;b=2\">@jo</a> <img alt=\"x@2x\">"), element,
         true},
        {"NotALinkInEffect", Page("", "<p>mailto: in the text</p>"), element, false},
        {"Link", Page("", "<a href=\"mailto:jo@ex.org\">x</a>"), element, false},
        {"UpperCase", Page("", "<A HREF='MAILTO:jo@ex.org'>x</A>"), element, false},
        {"References", Page("", "<a href=\"&#109;ai&#x6C;to&colon;jo@ex.org\">x</a>"), element, false},
        {"ReferenceWithoutSemicolon", Page("", "<a href=\"&#0000109ailto:jo@ex.org\">x</a>"), element, false},
        {"LinkOfSvg", Page("", "<svg><a href=\"mailto:jo@ex.org\">x</a></svg>"), element, false},
        {"LinkWithoutEndTag", Page("", "<a href=\"mailto:jo@ex.org\">x"), element, false},
        {"ScriptFormInXhtml", Page("", "<a href=\"mailto:jo@ex.org\">x</a>"), xhtmlScript, false},
        {"AddressText", Page("", "<p>jo@ex.org</p>"), all, false},
        {"HiddenAddressText", Page("", "<p>jo&#64;ex.org</p>"), all, false},
        {"NamedAt", Page("", "<p>jo&commat;ex.org</p>"), all, false},
        {"Utf16", utf16, element, false},
        {"NulInTheStart", QByteArray("<p>a\0b</p>", 10), element, false},
        // The decoders a page loads are told without a link.
        {"LoadsZandrelJs", Page(ZandrelTag, "<p data-zandrel=\"200:x\">x</p>"), element, true},
        {"LoadsDecodeJs", Page("<script src=\"js/decode.js?v=2\"></script>", "<p>x</p>"), element, true},
        {"LoadsBoth", Page("<script src=decode.js></script>" + ZandrelTag, ""), element, true},
        {"LoadsItElsewhere", Page("<script src=\"../js/zandrel.js\" defer></script>", ""), elsewhere, true},
        {"NamedByReference", Page("<script src=\"zandrel&period;js\"></script>", ""), element, true},
        {"NameInAComment", Page("<!-- <script src=\"zandrel.js\"></script> -->", ""), element, false},
        {"NameInText", Page("", "<p>zandrel.js decodes the addresses</p>"), element, false},
        {"BracketInAValueAfterTheName", Page("<script src=\"zandrel.js\" data-x=\"a>b\"></script>", ""), element,
         false},
        {"ScriptInSvg", Page("", "<svg><script src=\"zandrel.js\"></script></svg>"), element, false},
        {"FramesetDropsTheBody", "<body><script src=\"zandrel.js\"></script><frameset></frameset>", element, false},
        {"TagNotClosed", "<script src=\"zandrel.js\"", element, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<TPageProtection> prefiltered = PrefilteredPage(c.page, c.options);
        // An empty optional means that the prefilter cannot tell and the page must be parsed.
        EXPECT_EQ(prefiltered.has_value(), c.skipped);
        const TPageProtection parsed = Parsed(c.page, c.options);
        if (prefiltered)
            ExpectSame(*prefiltered, parsed);
        // Runs for skipped and parsed pages alike, with the prefilter setting as Options leaves
        // it: whichever way ProtectPage takes, the result must be that of the parse.
        ExpectSame(ProtectPage(c.page, c.options), parsed);
    }
}

// The pages of the tests: each file of the fuzz corpora (those of the page targets without their
// first byte, which picks the options) and any file of the tests that is a page.
struct TCorpusPage {
    QString file;
    // Stays 0 for the pages that are listed by their file name alone.
    qsizetype skip = 0;
};

std::vector<TCorpusPage> CorpusPages() {
    std::vector<TCorpusPage> pages;
    // Both folders come from the build as macros. The fuzz corpora are taken whole, whatever the
    // files are called, since they need not look like pages.
    QDirIterator fuzz(QStringLiteral(ZANDREL_FUZZ_CORPUS_DIR), QDir::Files, QDirIterator::Subdirectories);
    while (fuzz.hasNext()) {
        const QString file = fuzz.next();
        // The test is on the whole path, so a folder or a file whose name begins with "page_"
        // counts. Skipping the first byte gives the prefilter the same page that the fuzz target
        // works on.
        pages.push_back({file, file.contains(QLatin1String("/page_")) ? 1 : 0});
    }
    QDirIterator tests(QStringLiteral(ZANDREL_TESTS_DIR), {"*.html", "*.htm", "*.xhtml"}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (tests.hasNext())
        pages.push_back({tests.next()});
    return pages;
}

// What this returns depends on the machine, and it may be nothing, so its caller has to cope with
// an empty list.
std::vector<TCorpusPage> DocumentationPages() {
    std::vector<TCorpusPage> files;
    QDirIterator it(QStringLiteral("/usr/share/doc"), {"*.html", "*.htm", "*.xhtml"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files.push_back({it.next()});
    return files;
}

// Each page, and what protecting it gave (a second run), under each form and option.
void CompareOnEveryPage(const std::vector<TCorpusPage>& files) {
    // The order matters: the loop below gives the second run to the first two sets, recognised by
    // their position in this array.
    const TPageProtectOptions optionSets[] = {Options(), Options(TLinkForm::Script, true),
                                              Options(TLinkForm::Element, true, true),
                                              Options(TLinkForm::Script, false, true)};
    // Both count runs and not files. One file gives four runs, one for each option set, and up to
    // two more for its protected forms.
    int skipped = 0, pages = 0;
    for (const auto& [file, skip] : files) {
        QFile in(file);
        // A fatal assertion returns from the function it stands in, which is why this one returns
        // void. One unreadable file ends the comparison of all that follow.
        ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << file.toStdString();
        const QByteArray first = in.readAll().mid(skip);
        for (const TPageProtectOptions& options : optionSets) {
            // The protected page for a second run under the first two option sets; under the others
            // the page is parsed only where the prefilter leaves it.
            const bool again = &options < optionSets + 2;
            const std::optional<TPageProtection> prefiltered = PrefilteredPage(first, options);
            SCOPED_TRACE(file.toStdString());
            ++pages;
            // An undecided page is never wrong, only slower, so there is nothing to compare. The
            // parse is then made only where its result is needed for the second run.
            if (!prefiltered && !again)
                continue;
            const TPageProtection parsed = Parsed(first, options);
            if (prefiltered) {
                ++skipped;
                ExpectSame(*prefiltered, parsed);
            }
            // Without a change the second run would get the very bytes that were just compared.
            if (!again || !parsed.changed)
                continue;
            SCOPED_TRACE("protected");
            ++pages;
            // Protected pages are the likeliest to be skipped by mistake or in vain: their links
            // are coded, but they name the decoders in script tags. The second result is measured
            // against a parse of the same protected bytes.
            if (const std::optional<TPageProtection> second = PrefilteredPage(parsed.bytes, options)) {
                ++skipped;
                ExpectSame(*second, Parsed(parsed.bytes, options));
            }
        }
    }
    // For the reader of the log only: the share of skipped runs shows whether the prefilter is
    // worth having, and no check depends on it.
    std::cout << skipped << " of " << pages << " pages (with their options) left unparsed\n";
}

TEST(PrefilteredPage, AgreesWithProtectingOnTheCorpora) {
    const std::vector<TCorpusPage> files = CorpusPages();
    // With an empty list the comparison would pass without having looked at a single page, so a
    // wrong folder in the build has to fail here.
    ASSERT_FALSE(files.empty());
    CompareOnEveryPage(files);
}

TEST(PrefilteredPage, AgreesWithProtectingOnTheInstalledDocumentation) {
    const std::vector<TCorpusPage> files = DocumentationPages();
    // Unlike the corpora, these pages belong to the system, so their absence skips the test and
    // does not fail it.
    if (files.empty())
        GTEST_SKIP() << "no HTML pages under /usr/share/doc";
    CompareOnEveryPage(files);
}

} // namespace

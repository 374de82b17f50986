// Protecting one page's mail links: the exact bytes of the splice for pages of every kind, the
// links left alone and why, the refusals, a second run, and the results in real browsers.
#include "site/PageProtect.h"
#include "PageTree.h"
#include "SiteFixture.h"
#include "main/Coder.h"
#include "main/ScriptTexts.h"
#include "site/AddressTexts.h"
#include "support/BrowserPage.h"
#include "support/HarvesterCheck.h"
#include "support/Printers.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

// One key for everything, so that the expected bytes can be worked out beforehand by the same
// coding functions.
constexpr int Key = 200;
// Written out in full because the expected pages are compared byte by byte. This script is
// deferred and runs once the page is parsed.
const QByteArray ZandrelTag = "<script src=\"zandrel.js\" defer=\"defer\"></script>";
// Without defer, because the script form calls Decode from inline scripts while the page is still
// being parsed, and the function must exist by then.
const QByteArray DecodeTag = "<script src=\"decode.js\"></script>";

// The rows change copies of this set. drawKey is replaced in each of them, so no expected page
// depends on chance.
TPageProtectOptions Options(TLinkForm form = TLinkForm::Element) {
    TPageProtectOptions options;
    options.form = form;
    options.drawKey = [] { return Key; };
    return options;
}

// The expected code comes from the program's own coder, so these tests show where coded text is
// placed and from which address it is made; they do not test the coding itself.
QByteArray Coded(const QString& target) {
    return CodeWrittenAddress(target, Key).toLatin1();
}

QByteArray Span(const QString& address) {
    return AsciiHtml(AddressTextFragment(CodeAddress(address, Key)));
}

// The attributes bring their own leading space: " lang=en" gives <a lang=en data-zandrel="...">,
// and an empty string leaves no double space. The coded target always comes last, in whatever
// place the href stood.
QByteArray Element(const QByteArray& attributes, const QString& target) {
    return "<a" + attributes + " data-zandrel=\"" + Coded(target) + "\">";
}

// Latin-1 maps each byte to one character and back, so content in any charset comes through
// unchanged. The target is given as it is written in the attribute, with references such as &amp;
// left in, whereas the element form takes it decoded.
QByteArray Script(const QByteArray& content, const QString& target) {
    return AddressFragment(QString::fromLatin1(content), CodeWrittenAddress(target, Key)).toLatin1();
}

QByteArray Page(const QByteArray& head, const QByteArray& body) {
    return "<!DOCTYPE html>\n<html><head><title>t</title>" + head + "</head>\n<body>" + body + "</body></html>\n";
}

// One page and everything that protecting it must give. The rows fill the fields by position and
// stop where the defaults fit, so a new field belongs at the end, with a default.
struct Case {
    const char* name;
    QByteArray page;
    QByteArray expected;
    TPageProtectOptions options = Options();
    // Counts only the links that were coded. Links left alone show up in the notes and in
    // linkLeft.
    int links = 0;
    // Counts coded addresses in text, whether inside a mail link or, with allAddresses, anywhere
    // in the text.
    int texts = 0;
    QStringList notes = {};
    // True in the rows whose notes tell of a link or an address that stays readable, even one in a
    // comment or a script. A note about a dropped attribute alone leaves it false, because the
    // address is gone then.
    bool linkLeft = false;
    bool harvestable = false; // an address stays in the page on purpose (a comment, a link left)
    bool sameTree = true;     // the parser's tree but for the links and the tags stays as it was
};

const char* const LeftInNoscript = "a mail link was left as it was: it is inside noscript, which only visitors "
                                   "without JavaScript see";

// Where page and expected are equal, nothing may change. The rows also fix the place of the
// decoder's tag: before </head> if there is one, after the last head element if the end tag is
// missing, and otherwise before the body's first content, but behind a byte order mark or doctype.
// It never goes into a noscript or a template, where it might not run.
std::vector<Case> Cases() {
    // In this form the link's content becomes a JavaScript string, so a backslash is expected
    // twice. The whole link is replaced by a script, so its other attributes go, each with a note.
    const TPageProtectOptions script = Options(TLinkForm::Script);
    TPageProtectOptions all = Options();
    all.allAddresses = true;
    // The text shown in place of an address where no script runs. Its dash and angle brackets are
    // expected as &#8211;, &lt; and &gt;, so the result is plain ASCII and fits a page in any
    // charset.
    TPageProtectOptions fallback = Options();
    fallback.fallback = QStringLiteral(u"Adresse \u2013 <verborgen>");
    // The page of that row already loads this address with "?v=2" behind it. The query must not
    // hide the match, or the decoder would be loaded twice.
    TPageProtectOptions elsewhere = Options();
    elsewhere.zandrelJsSource = QStringLiteral("../js/zandrel.js");
    // In the rows with bytes outside ASCII, a lone FC is read as the "ü" of windows-1252, while C7
    // 85 is the UTF-8 form of U+01C5. The bytes themselves must survive in the text around an
    // address, and only the coded address holds the characters they stand for.
    return {
        {"DoubleQuoted", Page("", "<p><a href=\"mailto:jo@ex.org\">Write</a></p>"),
         Page(ZandrelTag, "<p>" + Element("", "jo@ex.org") + "Write</a></p>"), Options(), 1},
        {"UpperCaseSingleQuotedUnquotedAnyOrder",
         Page("", "<A CLASS='m' HREF='MAILTO:jo@ex.org?subject=Hi%20there&amp;body=x' ID=x\r\n>Mail</A>"),
         Page(ZandrelTag, Element(" CLASS='m' ID=x", "jo@ex.org?subject=Hi%20there&body=x") + "Mail</A>"), Options(),
         1},
        {"UnquotedWithSpaces", Page("", "<a href=  \" mailto:jo@ex.org \" >x</a>"),
         Page(ZandrelTag, Element("", "jo@ex.org") + "x</a>"), Options(), 1},
        {"TextIsTheAddress", Page("", "<a href=\"mailto:jo@ex.org\">Mail jo@ex.org now</a>"),
         Page(ZandrelTag, Element("", "jo@ex.org") + "Mail " + Span("jo@ex.org") + " now</a>"), Options(), 1, 1},
        {"TheLinksAddressOfAnyShape", Page("", "<a href=\"mailto:Webmaster@Intranet\">webmaster@intranet</a>"),
         Page(ZandrelTag, Element("", "Webmaster@Intranet") + Span("webmaster@intranet") + "</a>"), Options(), 1, 1},
        {"FallbackInAnyCharset", Page("", "<a href=\"mailto:jo@ex.org\">jo@ex.org</a>"),
         Page(ZandrelTag, Element("", "jo@ex.org") + "<span data-zandrel-text=\"" +
                              CodeAddress("jo@ex.org", Key).toLatin1() +
                              "\">Adresse &#8211; &lt;verborgen&gt;</span></a>"),
         fallback, 1, 1},
        {"AddressHiddenByReferences", Page("", "<a href=\"mailto:jo@ex.org\">to: jo&#64;ex&period;org&amp;&copy;</a>"),
         Page(ZandrelTag, Element("", "jo@ex.org") + "to: " + Span("jo@ex.org") + "&amp;&#169;</a>"), Options(), 1, 1},
        {"AddressInTitleAndInAnImageInside",
         Page("", "<a title=\"Mail jo@ex.org\" href=\"mailto:jo@ex.org\" aria-label='jo%40ex.org' lang=en><img "
                  "src=m.gif alt=\"jo@ex.org\"></a>"),
         Page(ZandrelTag, Element(" lang=en", "jo@ex.org") + "<img src=m.gif></a>"),
         Options(),
         1,
         0,
         {"line 3: the title attribute of a mail link held an address and was dropped",
          "line 3: the aria-label attribute of a mail link held an address and was dropped",
          "line 3: the alt attribute of an element in a mail link held an address and was dropped"}},
        {"DroppedAttributeBeforeAnUnspacedOne",
         Page("", "<a href=\"mailto:jo@ex.org\"><img alt=\"jo@ex.org\"title=\"><a href=mailto:x\"></a>"),
         Page(ZandrelTag, Element("", "jo@ex.org") + "<img title=\"><a href=mailto:x\"></a>"),
         Options(),
         1,
         0,
         {"line 3: the alt attribute of an element in a mail link held an address and was dropped"}},
        {"CommentsAndScriptsAreNotLinks",
         Page("<script>var s = '<a href=\"mailto:jo@ex.org\">';</script>",
              "<!-- <a href=\"mailto:jo@ex.org\">x</a> -->"),
         Page("<script>var s = '<a href=\"mailto:jo@ex.org\">';</script>",
              "<!-- <a href=\"mailto:jo@ex.org\">x</a> -->"),
         Options(),
         0,
         0,
         {"mail addresses stay readable in the page, on lines 2, 3"},
         true,
         true},
        {"OtherLinksStay", Page("", "<a href=\"/contact\">us</a><a href=\"https://ex.org/mailto:x\">x</a>"),
         Page("", "<a href=\"/contact\">us</a><a href=\"https://ex.org/mailto:x\">x</a>")},
        {"NoEndTagOfItsOwn",
         Page("", "<p><a href=\"mailto:jo@ex.org\">x</p><a href=\"mailto:al@ex.org\">y</a>"),
         Page(ZandrelTag, "<p><a href=\"mailto:jo@ex.org\">x</p>" + Element("", "al@ex.org") + "y</a>"),
         Options(),
         1,
         0,
         {"line 3: a mail link was left as it was: it has no end tag of its own"},
         true,
         true},
        {"ContentLeavesAnElementOpen",
         Page("", "<a href=\"mailto:jo@ex.org\"><b>x</a>"),
         Page("", "<a href=\"mailto:jo@ex.org\"><b>x</a>"),
         Options(),
         0,
         0,
         {"line 3: a mail link was left as it was: its content leaves an element open"},
         true,
         true},
        {"ScriptFormEscapesAndDropsAttributes",
         Page("", "<a class=c href=\"mailto:a&amp;b@ex.org?subject=&quot;x&quot;\">It's\r\n<b>me</b></a>"),
         Page(DecodeTag, Script("It's\r\n<b>me</b>", "a&amp;b@ex.org?subject=&quot;x&quot;")),
         script,
         1,
         0,
         {"line 3: the class attribute of a mail link was dropped: the script form keeps none"}},
        {"ScriptFormWithAddressTextLoadsBoth", Page("", "<a href=\"mailto:jo@ex.org\">jo@ex.org</a>"),
         Page(DecodeTag + ZandrelTag, Script(Span("jo@ex.org"), "jo@ex.org")), script, 1, 1},
        {"ScriptFormKeepsTheBytesOfAnyCharset", Page("", "<a href=\"mailto:jo@ex.org\">M\xFC\x80ller \\ </a>"),
         Page(DecodeTag, "<script language=\"JavaScript\" type=\"text/javascript\">\rDecode('M\xFC\x80ller \\\\ ','" +
                             Coded("jo@ex.org") + "');\r</script>"),
         script, 1},
        {"NestedLinksTheInnerOneProtected",
         "<a href=mailto:jo@ex.org><a href=mailto:al@ex.org><a href=mailto:ed@ex.org>b</a></a></a>",
         DecodeTag + "<a href=mailto:jo@ex.org><a href=mailto:al@ex.org>" + Script("b", "ed@ex.org") + "</a></a>",
         script,
         1,
         0,
         {"line 1: a mail link was left as it was: it has no end tag of its own",
          "line 1: a mail link was left as it was: it has no end tag of its own"},
         true,
         true,
         false}, // the parser closes the outer links where the inner one was: its script is no link
        {"NoHeadInTheSource", "<p>Hi <a href=mailto:jo@ex.org>x</a>",
         "" + ZandrelTag + "<p>Hi " + Element("", "jo@ex.org") + "x</a>", Options(), 1},
        {"LinkFirstInThePage", "<a href=mailto:jo@ex.org>x</a>", ZandrelTag + Element("", "jo@ex.org") + "x</a>",
         Options(), 1},
        {"HeadWithoutEndTag", "<html><head><title>t</title>\r\n<body><a href=mailto:jo@ex.org>x</a>",
         "<html><head><title>t</title>" + ZandrelTag + "\r\n<body>" + Element("", "jo@ex.org") + "x</a>", Options(), 1},
        {"DecoderAlreadyLoaded",
         Page("<script defer src=\"../js/zandrel.js?v=2\"></script>", "<a href=\"mailto:jo@ex.org\">x</a>"),
         Page("<script defer src=\"../js/zandrel.js?v=2\"></script>", Element("", "jo@ex.org") + "x</a>"), elsewhere,
         1},
        {"AllAddressesOutsideLinks",
         Page("<style>/* jo@ex.org */</style>", "<p title=\"jo@ex.org\">Write jo@ex.org or <a "
                                                "href=\"/c\">al@ex.org</a></p><textarea>jo@ex.org</textarea>"),
         Page("<style>/* jo@ex.org */</style>" + ZandrelTag, "<p title=\"jo@ex.org\">Write " + Span("jo@ex.org") +
                                                                 " or <a href=\"/c\">" + Span("al@ex.org") +
                                                                 "</a></p><textarea>jo@ex.org</textarea>"),
         all,
         0,
         2,
         {"mail addresses stay readable in the page, on lines 2, 3"},
         true,
         true},
        {"MailLinkInSvgIsLeftWithANote",
         Page("", "<svg><a href='mailto:jo@ex.org'><text>x</text></a></svg>"),
         Page("", "<svg><a href='mailto:jo@ex.org'><text>x</text></a></svg>"),
         Options(),
         0,
         0,
         {"line 3: a mail link was left as it was: it is a link of SVG"},
         true,
         true},
        {"LinkInsideNoscriptIsLeft",
         Page("", "<p><noscript><a href=\"mailto:jo@ex.org\">x</a></noscript></p>"),
         Page("", "<p><noscript><a href=\"mailto:jo@ex.org\">x</a></noscript></p>"),
         Options(),
         0,
         0,
         {QStringLiteral("line 3: ") + LeftInNoscript},
         true,
         true},
        {"LinkInsideNoscriptIsLeftInTheScriptForm",
         Page("", "<p><noscript><a href=\"mailto:jo@ex.org\">x</a></noscript></p>"),
         Page("", "<p><noscript><a href=\"mailto:jo@ex.org\">x</a></noscript></p>"),
         script,
         0,
         0,
         {QStringLiteral("line 3: ") + LeftInNoscript},
         true,
         true},
        // The parser puts this noscript element into the head, empty, and the link into the body; a
        // browser that runs scripts reads the link as the noscript element's text.
        {"TagsNeverInsideNoscript",
         "<noscript><a href=\"mailto:jo@ex.org\">x</a></noscript><a href=mailto:al@ex.org>y</a>",
         "<noscript><a href=\"mailto:jo@ex.org\">x</a></noscript>" + ZandrelTag + Element("", "al@ex.org") + "y</a>",
         Options(),
         1,
         0,
         {QStringLiteral("line 1: ") + LeftInNoscript},
         true,
         true},
        {"LinkThatOnlyABrowserWithScriptsReads",
         "<!doctype html><noscript><iframe></noscript>X<a href=\"mailto:t@example.org\">mail</a>",
         "<!doctype html>" + ZandrelTag + "<noscript><iframe></noscript>X" + Element("", "t@example.org") + "mail</a>",
         Options(),
         1,
         0,
         {},
         false,
         false,
         false}, // the parser reads the link as the iframe's text
        {"LinkThatOnlyABrowserWithScriptsReadsInTheScriptForm",
         "<!doctype html><noscript><iframe></noscript>X<a href=\"mailto:t@example.org\">mail</a>",
         "<!doctype html>" + DecodeTag + "<noscript><iframe></noscript>X" + Script("mail", "t@example.org"),
         script,
         1,
         0,
         {},
         false,
         false,
         false},
        {"ScriptFormLeavesALinkInATemplate",
         Page("", "<template><p><a href=\"mailto:jo@ex.org\">x</a></template><a href=\"mailto:al@ex.org\">y</a>"),
         Page(DecodeTag, "<template><p><a href=\"mailto:jo@ex.org\">x</a></template>" + Script("y", "al@ex.org")),
         script,
         1,
         0,
         {"line 3: a mail link was left as it was: it is inside a template, where the script form does not run"},
         true,
         true},
        {"ElementFormTagNeverInsideATemplate", "<template><a href=\"mailto:jo@ex.org\">x</a></template>",
         ZandrelTag + "<template>" + Element("", "jo@ex.org") + "x</a></template>", Options(), 1},
        {"TagLeavesACommentAfterTheBody", "<html><body></body> <!-- Hi --></html><a href=\"mailto:jo@ex.org\">x</a>",
         "<html><body></body> <!-- Hi --></html>" + ZandrelTag + Element("", "jo@ex.org") + "x</a>", Options(), 1},
        {"MailLinkInMathMlIsLeftWithANote",
         Page("", "<math><a href='mailto:jo@ex.org'>x</a></math>"),
         Page("", "<math><a href='mailto:jo@ex.org'>x</a></math>"),
         Options(),
         0,
         0,
         {"line 3: a mail link was left as it was: it is a link of MathML"},
         true,
         true},
        {"TextThatTheParserMovesOutOfATable", "<table>jo@ex.org<tr><td>x</td></tr></table>",
         ZandrelTag + "<table>" + Span("jo@ex.org") + "<tr><td>x</td></tr></table>", all, 0, 1},
        {"Windows1252AddressText",
         "<p>M\xFCller: m\xFCller@ex.de \x93jo@ex.de\x94 \xC7\x85@ex.de</p>",
         ZandrelTag + "<p>M\xFCller: " + Span(QStringLiteral(u"m\u00FCller@ex.de")) + " \x93" + Span("jo@ex.de") +
             "\x94 \xC7\x85@ex.de</p>",
         all,
         0,
         2,
         {},
         false,
         true},
        {"StrayBytesOnlyInACodedAddress", "<p>m\xFCller@ex.de \xC7\x85@ex.de</p>",
         ZandrelTag + "<p>" + Span(QStringLiteral(u"m\u00FCller@ex.de")) + " " + Span(QStringLiteral(u"\u01C5@ex.de")) +
             "</p>",
         all, 0, 2},
        {"QuoteReferenceBesideAnAddress",
         "<p>jo&#64;ex.org&#34;\xFF\"@ex.org</p>",
         ZandrelTag + "<p>" + Span("jo@ex.org") + "&#34;\xFF\"@ex.org</p>",
         all,
         0,
         1,
         {},
         false,
         true},
        {"ReferencesNextToBytesOutsideAscii",
         "<p>o&#64;x.org0&#64;\xD2.or</p>",
         ZandrelTag + "<p>" + Span("o@x.org") + "0&#64;\xD2.or</p>",
         all,
         0,
         1,
         {},
         false,
         true},
        {"MarkupThatTheParserDropsInAText",
         "<p>Mail</span> jo@ex.org <body title=\"x al@ex.org\">or</p>",
         ZandrelTag + "<p>Mail</span> " + Span("jo@ex.org") + " <body title=\"x al@ex.org\">or</p>",
         all,
         0,
         1,
         {"a mail address stays readable in the page, on line 1"},
         true,
         true},
        {"Utf8ByteOrderMarkAndNonLatinAddress",
         "\xEF\xBB\xBF<p><a href=\"mailto:j\xC3\xB6@ex.org\">\xD0\xB8@\xD0\xBF.\xD1\x80\xD1\x84</a>",
         "\xEF\xBB\xBF" + ZandrelTag + "<p>" + Element("", QStringLiteral(u"j\u00F6@ex.org")) +
             Span(QStringLiteral(u"\u0438@\u043F.\u0440\u0444")) + "</a>",
         Options(), 1, 1},
    };
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failure would print the raw bytes of the whole struct.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// Adds nothing to the fixture; it only ties the two tests below to the rows of Cases(), so each
// row runs through both.
class ProtectPageCase : public testing::TestWithParam<Case> {};

TEST_P(ProtectPageCase, SplicesOnlyTheLinksAndTheTagsAndAgainChangesNothing) {
    const Case& c = GetParam();
    // The row's options go in unchanged, so the prefilter takes part here as it does by default.
    const TPageProtection result = ProtectPage(c.page, c.options);
    EXPECT_EQ(result.bytes, c.expected);
    // The flag has to agree with the bytes: a page reported as changed for nothing would be
    // written again on each run.
    EXPECT_EQ(result.changed, c.page != c.expected);
    EXPECT_EQ(result.linksProtected, c.links);
    EXPECT_EQ(result.addressTextsCoded, c.texts);
    // Compared as a whole list, so the order of the notes and their line numbers count too.
    EXPECT_EQ(result.notes, c.notes);
    EXPECT_EQ(result.linkLeft, c.linkLeft);
    EXPECT_EQ(result.failure, QString());
    if (!c.harvestable) {
        // An independent search for addresses in the result. It is left out for rows that keep one
        // on purpose, where it would rightly find something.
        EXPECT_EQ(HarvestAddresses(result.bytes), QStringList());
    }

    // The second run gets the first one's output. Coded links no longer have a mailto href, links
    // that were left must be left again for the same reason, and the decoder's tag must be
    // recognised and not added once more.
    const TPageProtection again = ProtectPage(result.bytes, c.options);
    EXPECT_EQ(again.bytes, result.bytes);
    EXPECT_FALSE(again.changed);
    // Though nothing is changed this time, the flags must come out the same, because they are read
    // from the tags the page already has.
    EXPECT_EQ(again.usesDecodeJs, result.usesDecodeJs);
    EXPECT_EQ(again.usesZandrelJs, result.usesZandrelJs);
}

TEST_P(ProtectPageCase, LeavesTheTreeOutsideTheLinksAndTheTagsAsItWas) {
    const Case& c = GetParam();
    if (!c.sameTree)
        GTEST_SKIP() << "the links themselves change the tree";
    // The bytes may be right and the page still broken, for instance if a tag put in the wrong
    // place closed the head or moved text out of a table. This compares what a parser makes of
    // both pages, with the links and the added tags left out.
    EXPECT_EQ(TreeOutsideLinks(ProtectPage(c.page, c.options).bytes), TreeOutsideLinks(c.page));
}

// The row's name becomes the end of the test's name, so it must be unique and made of letters,
// digits and underscores only; GoogleTest refuses others.
INSTANTIATE_TEST_SUITE_P(Pages, ProtectPageCase, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(ProtectPage, TellsWhichDecodersThePageLoads) {
    // The same link goes through both forms, so only the form decides which decoder is reported.
    const QByteArray link = Page("", "<a href=\"mailto:jo@ex.org\">x</a>");
    const TPageProtection element = ProtectPage(link, Options());
    EXPECT_TRUE(element.usesZandrelJs);
    EXPECT_FALSE(element.usesDecodeJs);
    const TPageProtection script = ProtectPage(link, Options(TLinkForm::Script));
    EXPECT_TRUE(script.usesDecodeJs);
    EXPECT_FALSE(script.usesZandrelJs);
    // The flags tell what the page loads, not what this run added: decode.js was there before,
    // nothing is changed, and it is still reported.
    const TPageProtection none = ProtectPage(Page(DecodeTag, "no links"), Options());
    EXPECT_FALSE(none.changed);
    EXPECT_TRUE(none.usesDecodeJs);
    EXPECT_FALSE(none.usesZandrelJs);
}

TEST(ProtectPage, SitePagesKeepTheirTreeOutsideTheLinksAndTheTags) {
    // An XHTML page with something to protect is refused in the script form and comes back as it
    // was, so for such a page the comparison says something only in the element form.
    for (TLinkForm form : {TLinkForm::Element, TLinkForm::Script})
        for (const SitePage& page : HandledSitePages()) {
            SCOPED_TRACE(page.name.toStdString());
            TPageProtectOptions options = Options(form);
            options.xhtml = page.xhtml;
            // Codes the addresses in the text too, which gives more places where a splice could
            // disturb the tree.
            options.allAddresses = true;
            EXPECT_EQ(TreeOutsideLinks(ProtectPage(page.bytes, options).bytes), TreeOutsideLinks(page.bytes));
        }
}

// The same text in UTF-16 or UTF-32, little or big endian.
QByteArray Wide(const QByteArray& text, int unit, bool bigEndian) {
    // Each byte becomes one code unit, which is right for ASCII text only. No byte order mark is
    // added; callers put it in front where they want one.
    QByteArray wide;
    for (char c : text) {
        QByteArray code(unit, '\0');
        // With unit 2, "<" gives 3C 00 in little endian and 00 3C in big endian; with unit 4 and
        // big endian it gives 00 00 00 3C.
        code[bigEndian ? unit - 1 : 0] = c;
        wide += code;
    }
    return wide;
}

// The splice works on bytes and relies on each ASCII byte being that character. Where this does
// not hold, the page must come back whole with the reason, since a partly rewritten page would be
// worse than an unprotected one.
TEST(ProtectPage, RefusesPagesThatAreNotReadOneAsciiCharacterPerByte) {
    const QByteArray link = "<html><head></head><body><a href=\"mailto:jo@ex.org\">x</a></body></html>";
    // The same bytes serve two rows: mid(2) cuts off the mark, so the encoding then has to be
    // recognised from the zero bytes alone.
    const QByteArray utf16 = "\xFF\xFE" + Wide(link, 2, false);
    // ESC $ B switches this charset to two-byte characters and ESC ( B switches back. Between them
    // "$^" is one Japanese character, although both of its bytes look like ASCII.
    const QByteArray japanese = "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                                "charset=ISO-2022-JP\"></head><body><a href=\"mailto:\x1B$B$^\x1B(B@ex.jp\">x</a>";
    // The script form is the combination refused for XHTML; the same set is used again below on a
    // page without links.
    TPageProtectOptions xhtml = Options(TLinkForm::Script);
    xhtml.xhtml = true;
    const struct {
        const char* name;
        QByteArray page;
        TPageProtectOptions options;
        const char* failure;
    } refusals[] = {
        {"UTF-16 with BOM", utf16, Options(), "the page is in UTF-16, which cannot be protected"},
        {"UTF-16 without BOM", utf16.mid(2), Options(), "the page is in UTF-16, which cannot be protected"},
        {"UTF-16BE without BOM", Wide(link, 2, true), Options(), "the page is in UTF-16, which cannot be protected"},
        {"UTF-32 with BOM", QByteArray("\xFF\xFE\0\0", 4) + Wide(link, 4, false), Options(),
         "the page is in UTF-32, which cannot be protected"},
        {"UTF-32BE without BOM", Wide(link, 4, true), Options(), "the page is in UTF-32, which cannot be protected"},
        {"ISO-2022-JP by http-equiv", japanese, Options(),
         "the page is in ISO-2022-JP, which is not ASCII-compatible and cannot be protected"},
        {"UTF-7 by meta charset", "<meta charset=' utf-7 '><a href=\"mailto:jo@ex.org\">x</a>", Options(),
         "the page is in UTF-7, which is not ASCII-compatible and cannot be protected"},
        {"script form in XHTML", link, xhtml, "the script form cannot work in XHTML: use --form element"},
        {"script form under a policy without inline scripts",
         "<html><head><meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'self'\"></head><body>"
         "<a href=\"mailto:jo@ex.org\">x</a></body></html>",
         Options(TLinkForm::Script),
         "its content security policy allows no inline script (default-src 'self'), which the script form needs: "
         "use --form element"},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.name);
        const TPageProtection result = ProtectPage(r.page, r.options);
        EXPECT_EQ(result.failure, QString::fromLatin1(r.failure));
        // A refusal returns the page byte for byte, so a caller that wrote the result anyway would
        // lose nothing.
        EXPECT_EQ(result.bytes, r.page);
        EXPECT_FALSE(result.changed);
    }
    // The options alone are no reason to refuse: without a link there is nothing that the script
    // form would have to do.
    EXPECT_EQ(ProtectPage("<p>no links</p>", xhtml).failure, QString());
    // Such a charset stops a page only where there is something to protect.
    TPageProtectOptions allAddresses = Options();
    // With this option an address in the text is something to protect. So the same Japanese page
    // passes without the option and is refused with it, and a page without addresses passes either
    // way.
    allAddresses.allAddresses = true;
    const QByteArray japaneseText = "<meta charset=ISO-2022-JP><p>Write to jo@ex.jp</p>";
    EXPECT_EQ(ProtectPage("<meta charset=ISO-2022-JP><p>no links</p>", allAddresses).failure, QString());
    EXPECT_EQ(ProtectPage(japaneseText, Options()).failure, QString());
    EXPECT_EQ(ProtectPage(japaneseText, allAddresses).failure,
              "the page is in ISO-2022-JP, which is not ASCII-compatible and cannot be protected");
    // A stray NUL is a byte of an ASCII-compatible page, and the first declaration counts.
    const char stray[] = "<p>a\0b</p><a href=mailto:jo@ex.org>x</a>";
    // sizeof counts the closing NUL of the literal, hence the 1 taken off. The length is given so
    // that the NUL inside the page does not end it.
    for (const QByteArray& page :
         {QByteArray(stray, sizeof stray - 1),
          QByteArray("<meta charset=utf-8><meta charset=utf-7><a href=mailto:jo@ex.org>x</a>")}) {
        const TPageProtection protectedPage = ProtectPage(page, Options());
        EXPECT_EQ(protectedPage.failure, QString());
        // An empty failure alone could also mean that the page was passed over, so the count shows
        // that the link was really coded.
        EXPECT_EQ(protectedPage.linksProtected, 1);
    }
}

TEST(ProtectPage, BaseElementNeedsTheDecodersAddress) {
    const QByteArray page =
        Page("<base href=\"https://cdn.example.net/assets/\">", "<a href=\"mailto:jo@ex.org\">x</a>");
    const TPageProtection relative = ProtectPage(page, Options());
    EXPECT_EQ(relative.failure, "its base element would load the decoders from elsewhere: give their address with "
                                "--decoder-url URL");
    // The refusal must leave the link readable; a coded link without its decoder would not work
    // for visitors.
    EXPECT_EQ(relative.bytes, page);
    struct {
        const char* source;
        // An empty tag stands for a refusal. The checks below derive from it both the failure and
        // the changed flag.
        QByteArray tag;
    } const addresses[] = {
        {"https://example.org/js/zandrel.js", "<script src=\"https://example.org/js/zandrel.js\" defer=\"defer\">"},
        {"/js/zandrel.js", ""}, // the base's host would serve it
    };
    for (const auto& address : addresses) {
        TPageProtectOptions options = Options();
        options.zandrelJsSource = QString::fromLatin1(address.source);
        const TPageProtection result = ProtectPage(page, options);
        EXPECT_EQ(result.failure.isEmpty(), !address.tag.isEmpty()) << address.source;
        EXPECT_EQ(result.changed, !address.tag.isEmpty()) << address.source;
        if (!address.tag.isEmpty()) {
            EXPECT_TRUE(result.bytes.contains(address.tag)) << result.bytes.constData();
        }
    }
    // The same rooted address is accepted here, since a base of "/en/" names no host: it resolves
    // to the page's own host whatever the base's path is.
    TPageProtectOptions rooted = Options();
    rooted.zandrelJsSource = QStringLiteral("/js/zandrel.js");
    EXPECT_EQ(ProtectPage(Page("<base href=\"/en/\">", "<a href=\"mailto:jo@ex.org\">x</a>"), rooted).failure,
              QString());
}

TEST(ProtectPage, TellsOfEveryAddressThatAHarvesterStillReads) {
    // Even with every address asked for, the one in the CDATA section is not coded, so it has to
    // be told of.
    TPageProtectOptions xhtml = Options();
    xhtml.xhtml = true;
    xhtml.allAddresses = true;
    // Only what was asked for counts. An address in the text is noted with allAddresses, but not
    // without it, and "mailto:" inside another URL is no address. The percent and reference forms,
    // %40 and &#64;, count as "@".
    const struct {
        const char* name;
        QByteArray page;
        TPageProtectOptions options;
        QStringList notes;
    } cases[] = {
        {"a mail link the parser drops",
         "<frameset>\n<a href=\"mailto:jo@ex.org\">x</a></frameset>",
         Options(),
         {"a mail address stays readable in the page, on line 2"}},
        {"an area and a form",
         "<map><area href=\"MAILTO:jo%40ex.org\"></map>\n<form action='mailto:al&#64;ex.org'>",
         Options(),
         {"mail addresses stay readable in the page, on lines 1, 2"}},
        {"an address in CDATA, which XHTML shows",
         "<p><![CDATA[jo@ex.org]]></p>",
         xhtml,
         {"a mail address stays readable in the page, on line 1"}},
        {"a text address without --all-addresses", "<p>jo@ex.org</p>", Options(), {}},
        {"mailto without an address", "<a href=\"https://ex.org/mailto:x\">x</a>", Options(), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TPageProtection result = ProtectPage(c.page, c.options);
        EXPECT_EQ(result.notes, c.notes);
        // The flag and the notes must agree in each row, so a caller can rely on the flag without
        // reading the texts.
        EXPECT_EQ(result.linkLeft, !c.notes.isEmpty());
    }
}

// An address coded with the key of its neighbour would pass the other tests, where the key is
// always the same; only a changing key shows it.
TEST(ProtectPage, DrawsAKeyForEachCodedAddress) {
    int drawn = 0;
    TPageProtectOptions options = Options();
    // Returns 130, 131, 132 in turn. The counter is captured by reference because the options are
    // copied, and the test reads it afterwards.
    options.drawKey = [&drawn] { return 130 + drawn++; };
    const TPageProtection result =
        ProtectPage("<a href=mailto:a@ex.org>a@ex.org</a><a href=mailto:b@ex.org>b</a>", options);
    // Two links and one address text make three draws. The text of the first link has its own key,
    // 131, and not the link's 130; the second link's text is no address and draws none.
    EXPECT_EQ(drawn, 3);
    EXPECT_TRUE(result.bytes.contains("data-zandrel=\"130:")) << result.bytes.constData();
    EXPECT_TRUE(result.bytes.contains("data-zandrel-text=\"131:")) << result.bytes.constData();
    EXPECT_TRUE(result.bytes.contains("data-zandrel=\"132:")) << result.bytes.constData();
}

TEST(ProtectPage, LargePageIsSplicedInOnePass) {
    QByteArray body;
    // Each paragraph has a different address, once in the href and once as the link's text, so
    // each round adds one to both counts. Every splice changes the length of the page, and with
    // 400 of them an offset that was not kept in step would cut into later links.
    for (int i = 0; i < 400; ++i)
        body += "<p>Text " + QByteArray::number(i) + " &amp; <a href=\"mailto:u" + QByteArray::number(i) +
                "@ex.org\">u" + QByteArray::number(i) + "@ex.org</a></p>\n";
    TPageProtectOptions options = Options();
    options.allAddresses = true;
    const TPageProtection result = ProtectPage(Page("", body), options);
    EXPECT_EQ(result.linksProtected, 400);
    EXPECT_EQ(result.addressTextsCoded, 400);
    // The counts could be right while a splice missed its place; no readable address may be left
    // in the whole page.
    EXPECT_EQ(HarvestAddresses(result.bytes), QStringList());
}

} // namespace

// Nested links, each closed by the next one's start: the innermost one is protected alone, also
// where the script form's rewrite gives the others their end tags; they would carry its script
// inside theirs, escaped once more at each level.
TEST(ProtectPage, NestedLinksGrowThePageByTheInnerLinkAlone) {
    // Enough levels that a growth which multiplies at each one would go far beyond the limit
    // checked below.
    constexpr int kLevels = 20;
    QByteArray nested;
    for (int i = 0; i < kLevels; ++i)
        nested += "<a href='mailto:u" + QByteArray::number(i) + "@ex.org'>";
    // There are as many end tags as start tags, so the source looks properly nested. To the parser
    // it is not, because the start of a link closes the one that is still open.
    nested += "x" + QByteArray("</a>").repeated(kLevels);
    for (TLinkForm form : {TLinkForm::Script, TLinkForm::Element}) {
        SCOPED_TRACE(form == TLinkForm::Script ? "script" : "element");
        const QByteArray page = Page("", nested);
        const TPageProtection result = ProtectPage(page, Options(form));
        EXPECT_EQ(result.linksProtected, 1);
        // Room for one coded link and its decoder's tag, whatever the number of levels.
        EXPECT_LT(result.bytes.size(), page.size() + 400);
        EXPECT_TRUE(result.linkLeft);
        // One note for each of the 19 outer links and none for the innermost.
        EXPECT_EQ(result.notes.size(), kLevels - 1);
        // The rewrite of the inner link may change how the parser sees the next one out. If that
        // one then became protectable, each run would code one more level and the page would never
        // settle.
        EXPECT_FALSE(ProtectPage(result.bytes, Options(form)).changed);
    }
}

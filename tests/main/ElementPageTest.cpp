// Pages with element fragments and "zandrel.js", loaded in headless Chromium and Firefox: the
// links and the address texts are decoded in every kind of page, and a visitor without JavaScript
// sees the content and the fallback.
#include "main/Coder.h"
#include "main/ScriptTexts.h"
#include "support/AddressTable.h"
#include "support/BrowserPage.h"
#include "support/HarvesterCheck.h"
#include "support/Printers.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// The index in this list ties everything together: it picks the key, numbers the paragraph ("c0",
// "c1") and finds the expected address again.
const QStringList Addresses = AddressTable();

enum class Kind { Html, Xhtml };

// The last two members have defaults, so most rows of the table give only the name, the kind, the
// head and the end of the body.
struct Page {
    const char* name;
    Kind kind;
    QString head;    // after the title
    QString bodyEnd; // after the fragments
    bool scriptsOn = true;
    bool insertedLater = false; // the fragments are added by a script after the page has loaded
};

const QString Defer = QStringLiteral("<script src=\"zandrel.js\" defer=\"defer\"></script>");
const QString Plain = QStringLiteral("<script src=\"zandrel.js\"></script>");
// The same text goes into an HTML and an XHTML page. In the second, a script is parsed as ordinary
// XML and not as raw text.
const QString Inline = QStringLiteral("<script>") + ElementDecoderFileText() + QStringLiteral("</script>");
// Allows scripts from files of the page's own origin and blocks those written into the page.
const QString Csp = QStringLiteral("<meta http-equiv=\"Content-Security-Policy\" content=\"script-src 'self'\" />");
// Shows whether inline scripts ran at all.
const QString InlineMarker =
    QStringLiteral("<script>document.documentElement.setAttribute(\"data-inline\", \"ran\");</script>");

// The rows differ in when the decoder runs against the parsing of the body. Plain in the head it
// runs before any fragment exists, deferred after the whole page is parsed, async at either time,
// and at the end of the body with the fragments already there. The policy stands in front of the
// scripts because a policy in a meta element covers only what follows it.
std::vector<Page> Pages() {
    return {
        {"DeferInHead", Kind::Html, Defer, {}},
        {"AsyncInHead", Kind::Html, QStringLiteral("<script src=\"zandrel.js\" async=\"async\"></script>"), {}},
        {"PlainInHead", Kind::Html, Plain, {}},
        {"AtTheEndOfTheBody", Kind::Html, {}, Plain},
        {"InlineInHead", Kind::Html, Inline, {}},
        {"UnderScriptSrcSelf", Kind::Html, Csp + Defer + InlineMarker, {}},
        {"Xhtml", Kind::Xhtml, Defer, {}},
        {"XhtmlInline", Kind::Xhtml, Inline, {}},
        {"InsertedLater", Kind::Html, Defer, QStringLiteral("<script src=\"later.js\"></script>"), true, true},
    };
}

// Each address gets its own key: 128, 141, 154 and so on. The key depends on the index alone, so
// the checks can call this again and get the same text that went into the page.
QString Coded(int i) {
    return CodeAddress(Addresses[i], 128 + 13 * i);
}

// Each address as a link whose text is the address, then a text link and an image link.
QString Fragments() {
    QString body;
    // The number is filled in before the fragment is appended, so a "%" with a digit inside a
    // fragment is not taken for a place to fill.
    for (int i = 0; i < Addresses.size(); ++i)
        body += QStringLiteral("<p id=\"c%1\">").arg(i) + ElementFragment(AddressTextFragment(Coded(i)), Coded(i)) +
                QStringLiteral("</p>");
    body += QStringLiteral("<p id=\"text\">") + ElementFragment(QStringLiteral("Write to <b>us</b>"), Coded(0)) +
            QStringLiteral("</p><p id=\"image\">") +
            ElementFragment(SelfClosedImageTag(QStringLiteral("mail.gif"), 20, 15), Coded(0)) + QStringLiteral("</p>");
    return body;
}

QString PageText(const Page& page) {
    // The box starts out empty when the fragments come later. The ready condition asks for its
    // first child, since a page without fragments would otherwise pass for a decoded one.
    const QString fragments = page.insertedLater ? QString() : Fragments();
    const QString body = QStringLiteral("<body><div id=\"box\">") + fragments + QStringLiteral("</div>") +
                         page.bodyEnd + QStringLiteral("<p id=\"end\">end</p></body></html>");
    // The namespace is what makes a browser treat the elements of an XML document as HTML, so that
    // links and scripts work in it.
    if (page.kind == Kind::Xhtml)
        return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>t</title>") +
               page.head + QStringLiteral("</head>") + body;
    return QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\" /><title>t</title>") + page.head +
           QStringLiteral("</head>") + body;
}

// A script that adds the fragments well after the page has loaded.
QByteArray LaterScript() {
    // The JSON text serves as a JavaScript literal with quotes and line ends already escaped. The
    // string is wrapped in an array because a JSON document of this class holds an array or an
    // object, and the script takes element 0.
    const QByteArray html = QJsonDocument(QJsonArray{Fragments()}).toJson(QJsonDocument::Compact);
    // Waiting 200 ms after the load event makes sure that the decoder's first pass is over, so it
    // has to notice the added elements by itself.
    return "window.addEventListener(\"load\", function () { setTimeout(function () {\n"
           "  document.getElementById(\"box\").innerHTML = " +
           html + "[0];\n}, 200); });\n";
}

// The text of a serialised attribute value or text node.
QString Unescaped(QString text) {
    // The first group is "x" for a hexadecimal reference and empty for a decimal one: "&#x41;" and
    // "&#65;" both become "A".
    static const QRegularExpression numeric(QStringLiteral("&#(x?)([0-9a-fA-F]+);"));
    QRegularExpressionMatch m;
    while ((m = numeric.match(text)).hasMatch()) {
        const char32_t code = m.captured(2).toUInt(nullptr, m.captured(1).isEmpty() ? 10 : 16);
        text.replace(m.capturedStart(), m.capturedLength(), QString::fromUcs4(&code, 1));
    }
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&nbsp;"), QString(QChar(0xA0)));
    // This must come last. Done earlier, "&amp;lt;" would turn into "&lt;" and then into "<",
    // although the text it stands for is "&lt;".
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text;
}

// The address that the coding put into the coded text.
QString CodedText(const QString& coded) {
    // The first number is the key and each other one is a UTF-16 unit combined with it by XOR.
    // With key 128, an "a" (97) is stored as 225, and 225 XOR 128 gives 97 again. A character
    // outside the basic plane takes two numbers.
    const QStringList numbers = coded.split(QLatin1Char(':'));
    QString result;
    for (qsizetype i = 1; i < numbers.size(); ++i)
        result += QChar(char16_t(numbers[i].toInt() ^ numbers[0].toInt()));
    return result;
}

// The address that a mail client reads from the link: the part before "?", percent-decoded.
QString MailClientAddress(const QString& target) {
    // Cutting comes before decoding, so a "?" that belongs to the address and is written as "%3F"
    // stays in it.
    return QUrl::fromPercentEncoding(target.section(QLatin1Char('?'), 0, 0).toUtf8());
}

// A harvester reading the files of the page finds no address in any of them.
void ExpectNothingHarvested(const QTemporaryDir& dir) {
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files))
        EXPECT_EQ(HarvestAddresses(ReadFileBytes(dir.filePath(name))), QStringList()) << name.toStdString();
}

// Once the fragments are there and decoded; or, for a page that fails, after a while.
const QString Decoded = QStringLiteral("document.getElementById('end') && document.getElementById('box').firstChild && "
                                       "!document.querySelector('[data-zandrel], [data-zandrel-text]')");

// The page after its scripts ran, with "zandrel.js" beside it; its files are checked for
// addresses that a harvester would find.
QString LoadedDom(Browser browser, const Page& page) {
    QTemporaryDir dir;
    // This text lacks the end paragraph, so the test stops at its first check and prints it.
    if (!dir.isValid())
        return QStringLiteral("(no temporary folder)");
    // For a local file the extension decides the parser: ".xhtml" is read as XML, where a single
    // markup error spoils the page.
    const QString file = dir.filePath(page.kind == Kind::Xhtml ? "page.xhtml" : "page.html");
    WriteFileBytes(file, PageText(page).toUtf8());
    WriteFileBytes(dir.filePath("zandrel.js"), ElementDecoderFileText().toLatin1());
    WriteFileBytes(dir.filePath("later.js"), LaterScript());
    // Done before the browser starts, so it sees only the files written above and not the decoded
    // page.
    ExpectNothingHarvested(dir);
    PageLoad load;
    load.scriptsOn = page.scriptsOn;
    // With scripts off the page is never decoded, so waiting for that condition would be in vain.
    if (page.scriptsOn)
        load.readyWhen = Decoded;
    // The profile lies in the temporary folder, so no state carries over from one load to the
    // next.
    return LoadedPageSource(browser, file, dir.filePath("profile"), load);
}

void PrintTo(const Page& page, std::ostream* out) {
    *out << page.name;
}

class ElementPage : public testing::TestWithParam<std::tuple<Browser, Page>> {};

TEST_P(ElementPage, DecodesEveryLinkAndAddressText) {
    const auto& [browser, page] = GetParam();
    if (BrowserProgram(browser).isEmpty())
        GTEST_SKIP() << BrowserName(browser) << " is not installed";
    const QString dom = LoadedDom(browser, page);
    // The last paragraph shows that the page was parsed to its end. Without it the checks for
    // absent text below would pass on an empty or an error page.
    ASSERT_TRUE(dom.contains(QLatin1String("<p id=\"end\">end</p>"))) << dom.toStdString();
    // Only the body is searched, because a decoder written into the head may name these attributes
    // in its own text.
    const QString body = dom.mid(dom.indexOf(QLatin1String("<body")));
    EXPECT_FALSE(body.contains(QLatin1String("data-zandrel"))) << dom.toStdString();
    // Such an element would appear if an address that holds markup were inserted as HTML and not
    // as text.
    EXPECT_FALSE(dom.contains(QLatin1String("<img src=\"x\""))) << dom.toStdString();
    // Shows that the browser applied the policy, since the page would decode just as well without
    // one. The marker script's own text has a comma between the two words, so it does not match
    // this search.
    if (page.head.contains(Csp)) {
        EXPECT_FALSE(dom.contains(QLatin1String("data-inline=\"ran\""))) << "inline scripts ran: no policy in force";
    }

    for (int i = 0; i < Addresses.size(); ++i) {
        SCOPED_TRACE(Addresses[i].toStdString());
        // Both groups can stop at a plain quote or "<", since the browser escapes these characters
        // when it writes out an attribute or a text.
        const QRegularExpression link(
            QStringLiteral("<p id=\"c%1\"><a href=\"([^\"]*)\"><span>([^<]*)</span></a></p>").arg(i));
        const QRegularExpressionMatch m = link.match(dom);
        ASSERT_TRUE(m.hasMatch()) << dom.toStdString();
        const QString target = Unescaped(m.captured(1));
        // The first check compares the link with the coded text unit by unit, the second reads it
        // as a mail client would; 7 is the length of "mailto:".
        EXPECT_EQ(target, QStringLiteral("mailto:") + CodedText(Coded(i)));
        EXPECT_EQ(MailClientAddress(target.mid(7)), Addresses[i]);
        EXPECT_EQ(Unescaped(m.captured(2)), Addresses[i]);
    }
    const QString href = QStringLiteral("<a href=\"mailto:info@example.com\">");
    EXPECT_TRUE(dom.contains(QStringLiteral("<p id=\"text\">") + href + QStringLiteral("Write to <b>us</b></a>")))
        << dom.toStdString();
    // The search ends after the image's source, because HTML and XHTML write the end of an empty
    // element differently.
    EXPECT_TRUE(dom.contains(QStringLiteral("<p id=\"image\">") + href + QStringLiteral("<img src=\"mail.gif\"")))
        << dom.toStdString();
}

// Runs each of the nine pages in each browser as a test of its own.
INSTANTIATE_TEST_SUITE_P(Pages, ElementPage,
                         testing::Combine(testing::ValuesIn(AllBrowsers()), testing::ValuesIn(Pages())),
                         [](const testing::TestParamInfo<std::tuple<Browser, Page>>& info) {
                             return std::string(BrowserName(std::get<0>(info.param))) + '_' +
                                    std::get<1>(info.param).name;
                         });

class ElementPageWithoutJavaScript : public testing::TestWithParam<Browser> {};

TEST_P(ElementPageWithoutJavaScript, ShowsTheContentAsTextAndTheFallbackWithoutAnyLink) {
    const Browser browser = GetParam();
    if (BrowserProgram(browser).isEmpty())
        GTEST_SKIP() << BrowserName(browser) << " is not installed";
    // The final false turns scripts off, and the decoder's script element stays in the page to
    // show that it has no effect.
    const QString dom = LoadedDom(browser, {"JavaScriptOff", Kind::Html, Defer, {}, false});
    ASSERT_TRUE(dom.contains(QLatin1String("<p id=\"end\">end</p>"))) << dom.toStdString();
    // An "a" element without this attribute is not a link, so the visitor sees its content as
    // plain text.
    EXPECT_FALSE(dom.contains(QLatin1String("href"))) << dom.toStdString();
    EXPECT_FALSE(dom.contains(QLatin1Char('@'))) << dom.toStdString();
    // The fragments must come back character for character, so they have to be written the way
    // browsers write out a page, with the same quotes, order of attributes and escapes.
    for (int i = 0; i < Addresses.size(); ++i)
        EXPECT_TRUE(dom.contains(QStringLiteral("<p id=\"c%1\">").arg(i) +
                                 ElementFragment(AddressTextFragment(Coded(i)), Coded(i)) + QStringLiteral("</p>")))
            << dom.toStdString();
    EXPECT_TRUE(dom.contains(QLatin1String(">Write to <b>us</b></a>"))) << dom.toStdString();
    EXPECT_TRUE(dom.contains(QLatin1String("><img src=\"mail.gif\""))) << dom.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Browsers, ElementPageWithoutJavaScript, testing::ValuesIn(AllBrowsers()),
                         [](const testing::TestParamInfo<Browser>& info) { return BrowserName(info.param); });

} // namespace

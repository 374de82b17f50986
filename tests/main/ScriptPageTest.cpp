// Pages with the script fragments and the decoder, loaded in headless Chromium and Firefox: every
// address reaches the mail client exactly with either decoder form, and the pages that the script
// form cannot serve (deferred or asynchronous decoders, a content security policy) show no link.
#include "main/Coder.h"
#include "main/ScriptTexts.h"
#include "support/AddressTable.h"
#include "support/BrowserPage.h"
#include "support/HarvesterCheck.h"
#include "support/Printers.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

enum class DecoderForm { FileTag, Inline };

const char* DecoderFormName(DecoderForm form) {
    return form == DecoderForm::FileTag ? "FileTag" : "Inline";
}

QString DecoderHead(DecoderForm form) {
    return form == DecoderForm::FileTag ? ScriptTagText() : InlineScriptText();
}

// After the fragments, a script lists what a mail client gets from each link: the part of its
// URL before "?" percent-decoded, its fragment and its headers percent-decoded, each field
// percent-encoded again so that the page source shows it unchanged, and last the href itself; the
// first line counts images.
const char* const LinkReport =
    "<pre id=\"report\"></pre><script>\n"
    "var lines = [document.images.length];\n"
    "for (var i = 0; i < document.links.length; ++i) {\n"
    "  var url = new URL(document.links[i].href);\n"
    "  lines.push([decodeURIComponent(url.pathname), url.hash, decodeURIComponent(url.search),\n"
    "              document.links[i].href]\n"
    "             .map(encodeURIComponent).join(' '));\n"
    "}\n"
    "document.getElementById('report').textContent = lines.join('\\n');\n"
    "</script>";

QStringList LinkReportLines(const QString& source) {
    const QString start = QStringLiteral("<pre id=\"report\">");
    const qsizetype from = source.indexOf(start);
    if (from < 0)
        return {};
    const qsizetype to = source.indexOf(QStringLiteral("</pre>"), from);
    return source.mid(from + start.size(), to - from - start.size()).split(QLatin1Char('\n'));
}

QString PercentDecoded(const QString& text) {
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text.toLatin1()));
}

struct Link {
    QString address, to, headers; // to: the address the mail client gets when it is not the whole
    QString href = {};            // the href the browser builds, where the test names it
};

QList<Link> Links() {
    QList<Link> links;
    for (const QString& address : AddressTable())
        links += Link{address, address, {}};
    // A basic address that carries headers keeps them.
    links += Link{QStringLiteral("info@example.com?subject=Hello there&body=50%25 off"),
                  QStringLiteral("info@example.com"), QStringLiteral("?subject=Hello there&body=50% off")};
    links +=
        Link{QStringLiteral("info@example.com?subject=a&body=b&cc=c"), QStringLiteral("info@example.com"),
             QStringLiteral("?subject=a&body=b&cc=c"), QStringLiteral("mailto:info@example.com?subject=a&body=b&cc=c")};
    // Character references after the last "@" reach the mail client as written, not as characters.
    for (const char* reference : {"&quot;", "&lt;", "&copy"}) {
        const QString address = QStringLiteral("jo@x.org") + QLatin1String(reference) + QStringLiteral("x");
        links += Link{address, address, {}, QStringLiteral("mailto:") + address};
    }
    links += Link{QStringLiteral("jo@x.org?subject=&copy"), QStringLiteral("jo@x.org"),
                  QStringLiteral("?subject=&copy"), QStringLiteral("mailto:jo@x.org?subject=&copy")};
    return links;
}

// Writes the page and "decode.js" into dir and checks that a harvester finds no address in them.
QString WritePage(const QTemporaryDir& dir, const QString& head, const QString& body) {
    WriteFileBytes(dir.filePath(QStringLiteral("decode.js")), DecoderFileText().toLatin1());
    const QString page = dir.filePath(QStringLiteral("page.html"));
    WriteFileBytes(page, (QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">") + head +
                          QStringLiteral("</head><body>") + body + QStringLiteral("</body></html>"))
                             .toUtf8());
    for (const QString& file : {page, dir.filePath(QStringLiteral("decode.js"))})
        EXPECT_EQ(HarvestAddresses(ReadFileBytes(file)), QStringList()) << file.toStdString();
    return page;
}

class ScriptLink : public testing::TestWithParam<std::tuple<Browser, DecoderForm>> {};

TEST_P(ScriptLink, EveryAddressReachesTheMailClientExactly) {
    const auto [browser, form] = GetParam();
    if (BrowserProgram(browser).isEmpty())
        GTEST_SKIP() << BrowserName(browser) << " is not installed";
    const QList<Link> links = Links();
    QString body;
    QRandomGenerator generator(5);
    for (const Link& link : links)
        body += AddressFragment(QStringLiteral("Mail"), CodeScriptAddress(link.address, DrawKey(generator)));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString page = WritePage(dir, DecoderHead(form), body + QLatin1String(LinkReport));

    const QString source = LoadedPageSource(browser, page, dir.filePath(QStringLiteral("profile")));
    const QStringList lines = LinkReportLines(source);
    ASSERT_EQ(lines.size(), links.size() + 1) << source.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("0")) << "an address put an image into the page";
    for (qsizetype i = 0; i < links.size(); ++i) {
        const QStringList fields = lines[i + 1].split(QLatin1Char(' '));
        ASSERT_EQ(fields.size(), 4) << lines[i + 1].toStdString();
        SCOPED_TRACE(links[i].address.toStdString());
        EXPECT_EQ(PercentDecoded(fields[0]), links[i].to);
        EXPECT_EQ(PercentDecoded(fields[1]), QString());
        EXPECT_EQ(PercentDecoded(fields[2]), links[i].headers);
        if (!links[i].href.isEmpty()) {
            EXPECT_EQ(PercentDecoded(fields[3]), links[i].href);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, ScriptLink,
                         testing::Combine(testing::ValuesIn(AllBrowsers()),
                                          testing::Values(DecoderForm::FileTag, DecoderForm::Inline)),
                         [](const testing::TestParamInfo<std::tuple<Browser, DecoderForm>>& info) {
                             return std::string(BrowserName(std::get<0>(info.param))) + '_' +
                                    DecoderFormName(std::get<1>(info.param));
                         });

struct ScriptPage {
    const char* name;
    QString head;
    bool linkShows; // whether a visitor gets the link
};

const QString Csp = QStringLiteral("<meta http-equiv=\"Content-Security-Policy\" content=\"script-src 'self'\">");

std::vector<ScriptPage> ScriptPages() {
    return {
        {"PlainInHead", ScriptTagText(), true},
        {"InlineInHead", InlineScriptText(), true},
        {"DeferInHead", QStringLiteral("<script src=\"decode.js\" defer></script>"), false},
        {"AsyncInHead", QStringLiteral("<script src=\"decode.js\" async></script>"), false},
        {"UnderScriptSrcSelf", Csp + ScriptTagText(), false},
    };
}

void PrintTo(const ScriptPage& page, std::ostream* out) {
    *out << page.name;
}

void PrintTo(DecoderForm form, std::ostream* out) {
    *out << DecoderFormName(form);
}

class ScriptFormPage : public testing::TestWithParam<std::tuple<Browser, ScriptPage>> {};

// The script form writes its link while the page is parsed: the decoder must have run before,
// and inline scripts must be allowed. Where they are not, the element form serves the page.
TEST_P(ScriptFormPage, ShowsTheLinkOnlyWhereTheDecoderRunsFirstAndInlineScriptsRun) {
    const auto& [browser, page] = GetParam();
    if (BrowserProgram(browser).isEmpty())
        GTEST_SKIP() << BrowserName(browser) << " is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString body =
        AddressFragment(QStringLiteral("Mail"), CodeScriptAddress(QStringLiteral("info@example.com"), 170)) +
        QStringLiteral("<p id=\"end\">end</p>");
    const QString file = WritePage(dir, page.head, body);
    const QString source = LoadedPageSource(browser, file, dir.filePath(QStringLiteral("profile")));
    ASSERT_TRUE(source.contains(QLatin1String("<p id=\"end\">end</p>"))) << source.toStdString();
    EXPECT_EQ(source.contains(QLatin1String("<a href=\"mailto:info@example.com\">Mail</a>")), page.linkShows)
        << source.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Pages, ScriptFormPage,
                         testing::Combine(testing::ValuesIn(AllBrowsers()), testing::ValuesIn(ScriptPages())),
                         [](const testing::TestParamInfo<std::tuple<Browser, ScriptPage>>& info) {
                             return std::string(BrowserName(std::get<0>(info.param))) + '_' +
                                    std::get<1>(info.param).name;
                         });

} // namespace

// Protected pages in headless Chromium and Firefox: each shows the same mail links (the target a
// mail client reads and the text) as the page did before, in either form, in a Windows-1252 page
// and in XHTML; and a harvester finds no address in the protected files.
#include "main/ScriptTexts.h"
#include "site/PageProtect.h"
#include "support/BrowserPage.h"
#include "support/HarvesterCheck.h"
#include "support/Printers.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// One page to protect in one link form; the name labels failures in the test.
struct Sample {
    const char* name;
    TLinkForm form;
    QByteArray page;
    // Chooses the file extension as well as the protection option. Browsers go by the extension of
    // a local file when they decide to use their XML parser.
    bool xhtml = false;
};

// The body must already be encoded in the given charset, since the bytes are joined unchanged. The
// closing paragraph with the id "end" is what the test waits for and checks, so it has to stay
// after the body.
QByteArray HtmlPage(const QByteArray& charset, const QByteArray& body) {
    return "<!DOCTYPE html>\r\n<html><head><meta charset=\"" + charset + "\"><title>t</title></head>\r\n<body>" + body +
           "<p id=\"end\">end</p></body></html>\r\n";
}

const QByteArray Quoting = "<p><a href=\"mailto:a&amp;b@ex.org?subject=&quot;Hi&quot;&amp;body=x%20y\">Write to "
                           "<b>us</b></a> or <A HREF='MAILTO:jo@ex.org'>jo@ex.org</A></p>";
// In Windows-1252 \xFC is ü and \x80 the euro sign, and neither byte is valid UTF-8 here. The
// backslash and the apostrophes are characters that need care inside a script string.
const QByteArray Latin = "<p><a href=mailto:jo@ex.org>M\xFC\x6Cler \x80 \\ 'jo@ex.org'</a></p>";

std::vector<Sample> Samples() {
    const QByteArray xhtml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\">"
                             "<head><title>t</title></head><body><p><a href=\"mailto:jo@ex.org?subject=x&amp;y\">"
                             "Mail jo@ex.org</a></p><p id=\"end\">end</p></body></html>\n";
    return {
        {"ScriptFormAmpersandsAndQuotes", TLinkForm::Script, HtmlPage("utf-8", Quoting)},
        {"ElementFormAmpersandsAndQuotes", TLinkForm::Element, HtmlPage("utf-8", Quoting)},
        {"ScriptFormWindows1252", TLinkForm::Script, HtmlPage("windows-1252", Latin)},
        {"ElementFormWindows1252", TLinkForm::Element, HtmlPage("windows-1252", Latin)},
        {"ElementFormXhtml", TLinkForm::Element, xhtml, true},
    };
}

// The page's mail links as the browser shows them, without the spans that held address texts,
// and with the scheme in lower case, as a mail client reads it.
QStringList MailLinks(const QString& dom) {
    // The shortest match ends at the first closing tag, so neighbouring links stay separate, and
    // the dot also matches line breaks within a link's text. The space after "a" keeps out tags
    // such as abbr.
    static const QRegularExpression link(QStringLiteral("<a [^>]*>.*?</a>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    // Matches opening span tags without attributes, so a span that still carries its coded
    // attribute stays in the text and makes the comparison fail.
    static const QRegularExpression span(QStringLiteral("</?span>"));
    static const QRegularExpression scheme(QStringLiteral("href=\"mailto:"), QRegularExpression::CaseInsensitiveOption);
    QStringList links;
    for (const QRegularExpressionMatch& m : link.globalMatch(dom))
        links += m.captured().remove(span).replace(scheme, QStringLiteral("href=\"mailto:"));
    return links;
}

// The sample's page, before and after protection, in folders of its own with the decoders.
struct Files {
    QString before;
    QString after;
};

// Protects the sample and returns the paths of both versions. The index keeps the folders of
// different samples apart, as the page names repeat.
Files WriteSample(const QTemporaryDir& dir, int index, const Sample& sample) {
    const QString name = sample.xhtml ? QStringLiteral("page.xhtml") : QStringLiteral("page.html");
    const QString before = dir.filePath(QStringLiteral("before%1").arg(index));
    const QString after = dir.filePath(QStringLiteral("after%1").arg(index));
    QDir().mkpath(before);
    QDir().mkpath(after);
    WriteFileBytes(before + '/' + name, sample.page);
    TPageProtectOptions options;
    options.form = sample.form;
    options.xhtml = sample.xhtml;
    // A fixed key, so that a failure does not depend on which key was drawn.
    options.drawKey = [] { return 171; };
    const TPageProtection result = ProtectPage(sample.page, options);
    // Expectations rather than assertions, because a GoogleTest assertion cannot leave a function
    // that returns a value. The files are written even after a failure.
    EXPECT_TRUE(result.changed) << sample.name;
    EXPECT_EQ(HarvestAddresses(result.bytes), QStringList()) << sample.name;
    WriteFileBytes(after + '/' + name, result.bytes);
    // Both decoders are put beside the page, whichever form the sample uses.
    WriteFileBytes(after + "/decode.js", DecoderFileText().toLatin1());
    WriteFileBytes(after + "/zandrel.js", ElementDecoderFileText().toLatin1());
    return {before + '/' + name, after + '/' + name};
}

class ProtectedPage : public testing::TestWithParam<Browser> {};

TEST_P(ProtectedPage, ShowsTheSameMailLinksAsBefore) {
    const Browser browser = GetParam();
    if (BrowserProgram(browser).isEmpty())
        GTEST_SKIP() << BrowserName(browser) << " is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::vector<Sample> samples = Samples();
    QStringList files;
    for (int i = 0; i < int(samples.size()); ++i) {
        const Files written = WriteSample(dir, i, samples[i]);
        // Two entries a sample: sample 1 has its original at index 2 and its protected page at 3,
        // which the loop below relies on.
        files << written.before << written.after;
    }
    PageLoad load;
    // Ready when the last paragraph exists and no element carries a coded attribute. An original
    // page has no such attributes, so one condition serves both versions.
    load.readyWhen = QStringLiteral("document.getElementById('end') && "
                                    "!document.querySelector('[data-zandrel], [data-zandrel-text]')");
    const QStringList doms = LoadedPageSources(browser, files, dir.filePath("profile"), load);
    // A shorter list would make the indexing below run past its end.
    ASSERT_EQ(doms.size(), files.size());
    for (int i = 0; i < int(samples.size()); ++i) {
        SCOPED_TRACE(samples[i].name);
        const QString& before = doms[2 * i];
        const QString& after = doms[2 * i + 1];
        ASSERT_TRUE(after.contains(QLatin1String("id=\"end\""))) << after.toStdString();
        // Without this, two empty lists would compare equal and the test would pass with no link
        // seen.
        EXPECT_FALSE(MailLinks(before).isEmpty()) << before.toStdString();
        EXPECT_EQ(MailLinks(after), MailLinks(before)) << after.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Browsers, ProtectedPage, testing::ValuesIn(AllBrowsers()),
                         [](const testing::TestParamInfo<Browser>& info) { return BrowserName(info.param); });

} // namespace

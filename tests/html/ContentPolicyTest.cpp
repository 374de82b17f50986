// The content security policies of a page's meta elements, read as the browsers read them: one
// table of policies, each told by the program and tried on an inline script in headless Chromium
// and Firefox.
#include "html/ContentPolicy.h"
#include "html/HtmlTree.h"
#include "support/BrowserPage.h"
#include "support/Printers.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

// One row serves both tests: the program must return the blocker word for word, while in a browser
// only whether it is empty matters.
struct PolicyCase {
    const char* name;
    QString head;    // the page's head after its charset
    QString blocker; // the directive that stops inline scripts; empty: they run
};

// The content goes between double quotes, so it must hold none itself; the policies quote their
// keywords with single ones. Passing both values to one arg call keeps a percent sign in the first
// from being taken as a place for the second.
QString Meta(const QString& content, const QString& equiv = QStringLiteral("Content-Security-Policy")) {
    return QStringLiteral("<meta http-equiv=\"%1\" content=\"%2\">").arg(equiv, content);
}

// The expected blocker is the directive as the page writes it, case and inner white space kept,
// without the separators around it: " ; ;\tscript-src\t'none' ;" gives "script-src\t'none'".
// Within one policy the most specific directive decides alone, so default-src 'none' is not
// consulted beside a script-src. Several policies must all allow the script: in the row with two,
// the first does and the second's default-src stops it.
std::vector<PolicyCase> PolicyCases() {
    const QString self = QStringLiteral("script-src 'self'");
    return {
        {"no policy", QString(), {}},
        {"script-src 'self'", Meta(self), self},
        {"'unsafe-inline' allows", Meta(QStringLiteral("script-src 'self' 'unsafe-inline'")), {}},
        {"keywords in any case", Meta(QStringLiteral("SCRIPT-SRC 'Unsafe-Inline'")), {}},
        {"a nonce turns 'unsafe-inline' off", Meta(QStringLiteral("script-src 'unsafe-inline' 'nonce-abc123'")),
         QStringLiteral("script-src 'unsafe-inline' 'nonce-abc123'")},
        {"a hash turns 'unsafe-inline' off",
         Meta(QStringLiteral("script-src 'unsafe-inline' 'sha256-AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA='")),
         QStringLiteral("script-src 'unsafe-inline' 'sha256-AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA='")},
        {"'strict-dynamic' turns 'unsafe-inline' off",
         Meta(QStringLiteral("script-src 'unsafe-inline' 'strict-dynamic'")),
         QStringLiteral("script-src 'unsafe-inline' 'strict-dynamic'")},
        {"default-src without script-src", Meta(QStringLiteral("default-src 'self'; img-src *")),
         QStringLiteral("default-src 'self'")},
        {"script-src wins over default-src",
         Meta(QStringLiteral("default-src 'none'; script-src 'unsafe-inline'")),
         {}},
        {"script-src-elem wins over script-src",
         Meta(QStringLiteral("script-src 'none'; script-src-elem 'unsafe-inline'")),
         {}},
        {"the first of a directive given twice counts",
         Meta(QStringLiteral("script-src 'none'; script-src 'unsafe-inline'")), QStringLiteral("script-src 'none'")},
        {"an empty source list", Meta(QStringLiteral("script-src")), QStringLiteral("script-src")},
        {"other directives only", Meta(QStringLiteral("img-src 'self'; style-src 'none'")), {}},
        {"a second policy applies as well",
         Meta(QStringLiteral("script-src 'unsafe-inline'")) + Meta(QStringLiteral("default-src 'self'")),
         QStringLiteral("default-src 'self'")},
        {"report-only stops nothing", Meta(self, QStringLiteral("Content-Security-Policy-Report-Only")), {}},
        {"the name of http-equiv in any case", Meta(self, QStringLiteral("content-security-POLICY")), self},
        {"space and empty directives", Meta(QStringLiteral(" ; ;\tscript-src\t'none' ;")),
         QStringLiteral("script-src\t'none'")},
    };
}

QByteArray PolicyPage(const PolicyCase& c) {
    // The paragraph stands before the script, which looks it up while the page is still being
    // parsed. If the script is stopped, the text stays "blocked".
    return (QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">") + c.head +
            QStringLiteral("</head><body><p id=\"mark\">blocked</p>"
                           "<script>document.getElementById('mark').textContent = 'ran';</script></body></html>"))
        .toUtf8();
}

TEST(ContentPolicy, TellsTheDirectiveThatStopsInlineScripts) {
    for (const PolicyCase& c : PolicyCases()) {
        SCOPED_TRACE(c.name);
        const QByteArray page = PolicyPage(c);
        EXPECT_EQ(InlineScriptBlocker(TParsedHtml(page)), c.blocker);
    }
}

// Both pages hold a policy that would stop the script if it counted. A browser ignores a policy in
// a meta element outside the head, and what a template holds is not part of the document, even
// when the template itself is in the head.
TEST(ContentPolicy, HeedsOnlyThePoliciesInTheHead) {
    const QByteArray inBody = "<html><head></head><body><meta http-equiv=\"Content-Security-Policy\" "
                              "content=\"script-src 'none'\"></body></html>";
    EXPECT_EQ(InlineScriptBlocker(TParsedHtml(inBody)), QString());
    const QByteArray inTemplate = "<html><head><template><meta http-equiv=\"Content-Security-Policy\" "
                                  "content=\"script-src 'none'\"></template></head></html>";
    EXPECT_EQ(InlineScriptBlocker(TParsedHtml(inTemplate)), QString());
}

class ContentPolicyBrowser : public testing::TestWithParam<Browser> {};

// What the browsers do with each policy of the table is what the program tells of it.
TEST_P(ContentPolicyBrowser, RunsTheInlineScriptExactlyWhereNoDirectiveStopsIt) {
    const Browser browser = GetParam();
    // A missing browser skips the test, so a machine without it does not report a failure.
    if (BrowserProgram(browser).isEmpty())
        GTEST_SKIP() << BrowserName(browser) << " is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Files, sources and cases share one index from here on, so their order must stay the same.
    const std::vector<PolicyCase> cases = PolicyCases();
    QStringList files;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        files += dir.filePath(QStringLiteral("page%1.html").arg(i));
        WriteFileBytes(files.last(), PolicyPage(cases[i]));
    }
    // The browser's profile lies inside the temporary folder and is removed with the pages.
    const QStringList sources = LoadedPageSources(browser, files, dir.filePath(QStringLiteral("profile")));
    // Must be fatal: the loop below indexes the sources by case number and would read past the end
    // of a shorter list.
    ASSERT_EQ(sources.size(), files.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        // The whole element is looked for, because the word "ran" is also in the script's own text
        // and so in the source of a page where it was stopped.
        const QString ran = QStringLiteral("<p id=\"mark\">ran</p>");
        // Compares two truths, so it fails both for a script that runs against a named blocker and
        // for one that is stopped where none is named.
        EXPECT_EQ(sources[qsizetype(i)].contains(ran), cases[i].blocker.isEmpty())
            << sources[qsizetype(i)].toStdString();
    }
}

// The returned name becomes part of the test's name, where GoogleTest takes only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Browsers, ContentPolicyBrowser, testing::ValuesIn(AllBrowsers()),
                         [](const testing::TestParamInfo<Browser>& info) { return BrowserName(info.param); });

} // namespace

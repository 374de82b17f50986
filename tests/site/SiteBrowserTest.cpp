// A protected site in headless Chromium and Firefox: every page shows the same mail links as
// before, with the same address as a mail client reads it, the same headers and the same text.
#include "SiteFixture.h"
#include "site/SiteProtect.h"
#include "support/BrowserPage.h"
#include "support/Printers.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QUrl>

#include <gumbo.h>

namespace {

// What a reader gets from one mail link, in a form that can be compared whatever the markup or
// percent-encoding behind it.
struct ShownLink {
    QString address; // the part before "?", percent-decoded
    QString headers; // the part after it, percent-decoded
    QString text;    // the link's text, with each image as "[img SRC]"
    bool operator==(const ShownLink& other) const {
        return address == other.address && headers == other.headers && text == other.text;
    }
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ShownLink; a failed comparison then prints readable links instead of raw bytes.
void PrintTo(const ShownLink& link, std::ostream* out) {
    *out << link.address.toStdString() << " ?" << link.headers.toStdString() << " \"" << link.text.toStdString() << '"';
}

QString Attribute(const GumboElement& element, const char* name) {
    const GumboAttribute* attribute = gumbo_get_attribute(&element.attributes, name);
    return attribute ? QString::fromUtf8(attribute->value) : QString();
}

// Walks the subtree in document order and appends to the caller's string. Whitespace nodes count
// too, since without them words in neighbouring elements would run together.
void AppendText(const GumboNode* node, QString& text) {
    if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE) {
        text += QString::fromUtf8(node->v.text.text);
    } else if (node->type == GUMBO_NODE_ELEMENT) {
        // An image gives a link visible content without text: a link around mail.gif alone yields
        // "[img mail.gif]" rather than an empty string.
        if (node->v.element.tag == GUMBO_TAG_IMG)
            text += QStringLiteral("[img %1]").arg(Attribute(node->v.element, "src"));
        for (unsigned i = 0; i < node->v.element.children.length; ++i)
            AppendText(static_cast<const GumboNode*>(node->v.element.children.data[i]), text);
    }
}

void CollectLinks(const GumboNode* node, std::vector<ShownLink>& links) {
    if (node->type != GUMBO_NODE_ELEMENT)
        return;
    const GumboElement& element = node->v.element;
    const QString href = Attribute(element, "href");
    if (element.tag == GUMBO_TAG_A && href.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive)) {
        // Skips the seven characters of "mailto:", whose case was ignored in the test above.
        const QString target = href.mid(7);
        ShownLink link{QUrl::fromPercentEncoding(target.section('?', 0, 0).toUtf8()),
                       QUrl::fromPercentEncoding(target.section('?', 1).toUtf8()), QString()};
        AppendText(node, link.text);
        // Runs of spaces and line breaks become one space, so differences in source layout do not
        // count.
        link.text = link.text.simplified();
        links.push_back(link);
        return;
    }
    for (unsigned i = 0; i < element.children.length; ++i)
        CollectLinks(static_cast<const GumboNode*>(element.children.data[i]), links);
}

// The mail links of a page's document as the browser built it.
std::vector<ShownLink> ShownLinks(const QString& dom) {
    // Gumbo reads UTF-8 and its tree refers to this buffer, so the bytes stay in a variable until
    // the tree is destroyed.
    const QByteArray bytes = dom.toUtf8();
    GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, bytes.constData(), size_t(bytes.size()));
    std::vector<ShownLink> links;
    CollectLinks(output->root, links);
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    return links;
}

// One test parameter: a browser together with the link form to protect with.
struct BrowserCase {
    Browser browser;
    TLinkForm form;
};

void PrintTo(const BrowserCase& c, std::ostream* out) {
    *out << BrowserName(c.browser) << (c.form == TLinkForm::Script ? " script" : " element");
}

class ProtectedSiteInBrowser : public testing::TestWithParam<BrowserCase> {};

TEST_P(ProtectedSiteInBrowser, ShowsTheSameLinksAsBefore) {
    const BrowserCase& c = GetParam();
    if (BrowserProgram(c.browser).isEmpty())
        GTEST_SKIP() << BrowserName(c.browser) << " is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The site is built twice from the same data and one copy is protected. Each copy has its own
    // outside folder, because its symbolic link leads there and the copies must not share a file.
    ASSERT_EQ(BuildSite(dir.filePath("before"), dir.filePath("elsewhere")), QString());
    ASSERT_EQ(BuildSite(dir.filePath("after"), dir.filePath("elsewhere2")), QString());
    TSiteProtectOptions options;
    options.form = c.form;
    QString report;
    // Both streams write into one string, which keeps the messages off the console; the test
    // judges the pages themselves.
    QTextStream out(&report), err(&report);
    ProtectSite({dir.filePath("after")}, options, out, err);

    QStringList before, after;
    for (const SitePage& page : HandledSitePages()) {
        if (page.xhtml && c.form == TLinkForm::Script)
            continue; // left as it was: the script form cannot work in XHTML
        // The two lists grow together, so one index names the same page in both.
        before << dir.filePath("before/" + page.name);
        after << dir.filePath("after/" + page.name);
    }
    const QStringList original = LoadedPageSources(c.browser, before, dir.filePath("profile-before"));
    PageLoad decoded;
    // A finished load alone is not enough: the coded attributes must be gone as well before the
    // document is read.
    decoded.readyWhen = QStringLiteral("document.readyState == 'complete' && "
                                       "!document.querySelector('[data-zandrel], [data-zandrel-text]')");
    const QStringList protectedPages = LoadedPageSources(c.browser, after, dir.filePath("profile-after"), decoded);
    ASSERT_EQ(original.size(), before.size());
    ASSERT_EQ(protectedPages.size(), after.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(before[i].toStdString());
        const std::vector<ShownLink> links = ShownLinks(original[i]);
        // A page without links would match another one without links and prove nothing.
        ASSERT_FALSE(links.empty()) << original[i].toStdString();
        // An untouched page would show the same links too, so the files must differ for the
        // comparison below to mean something. Comparing inside EXPECT_TRUE keeps the page bytes
        // out of a failure message.
        EXPECT_TRUE(ReadFileBytes(after[i]) != ReadFileBytes(before[i])) << "not protected";
        EXPECT_EQ(ShownLinks(protectedPages[i]), links) << protectedPages[i].toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Browsers, ProtectedSiteInBrowser,
                         testing::Values(BrowserCase{Browser::Chromium, TLinkForm::Element},
                                         BrowserCase{Browser::Chromium, TLinkForm::Script},
                                         BrowserCase{Browser::Firefox, TLinkForm::Element},
                                         BrowserCase{Browser::Firefox, TLinkForm::Script}),
                         [](const testing::TestParamInfo<BrowserCase>& info) {
                             // GoogleTest needs unique test names, and each browser occurs twice,
                             // so the form is added.
                             return std::string(BrowserName(info.param.browser)) +
                                    (info.param.form == TLinkForm::Script ? "_Script" : "_Element");
                         });

} // namespace

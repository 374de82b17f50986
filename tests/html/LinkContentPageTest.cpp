// Link contents in real browsers, in both fragment forms: every content that the markup check
// passes stays inside its link, and every content that reaches past the link is one that the
// check refuses.
#include "html/LinkContent.h"
#include "main/Coder.h"
#include "main/ScriptTexts.h"
#include "support/BrowserPage.h"
#include "support/LinkContentTable.h"
#include "support/Printers.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

enum class Form { Script, Element };

void PrintTo(Form form, std::ostream* out) {
    *out << (form == Form::Script ? "Script" : "Element");
}

const QString Coded = CodeAddress(QStringLiteral("info@example.com"), 170);
const QString LinkStart = QStringLiteral("<a href=\"mailto:info@example.com\">");
const QString FragmentScriptStart = QStringLiteral("<script language=\"JavaScript\" type=\"text/javascript\">");

// The link sits in a block of the body, where the check reads it.
QByteArray PageText(Form form, const QString& content) {
    const QString head =
        form == Form::Script ? ScriptTagText() : QStringLiteral("<script src=\"zandrel.js\" defer></script>");
    const QString fragment = form == Form::Script ? AddressFragment(content, Coded) : ElementFragment(content, Coded);
    return (QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>t</title>") + head +
            QStringLiteral("</head><body><div id=\"box\">") + fragment +
            QStringLiteral("</div><p id=\"end\">end</p></body></html>"))
        .toUtf8();
}

// The page without the script fragment, which holds the content as a string.
QString WithoutFragmentScript(QString source) {
    const qsizetype start = source.indexOf(FragmentScriptStart);
    if (start >= 0)
        source.remove(start, source.indexOf(QLatin1String("</script>"), start) + 9 - start);
    return source;
}

// Whether the content changed nothing but the inside of the one link: the rest of the page is as
// with an empty link, and no other link begins or ends inside it.
bool StaysInsideLink(const QString& loaded, const QString& emptyLinkPage) {
    const QString page = WithoutFragmentScript(loaded);
    const QString reference = WithoutFragmentScript(emptyLinkPage);
    const qsizetype link = reference.indexOf(LinkStart);
    if (link < 0 || !reference.mid(link + LinkStart.size()).startsWith(QLatin1String("</a>")))
        return false;
    const QString before = reference.left(link + LinkStart.size());
    const QString after = reference.mid(link + LinkStart.size());
    if (!page.startsWith(before) || !page.endsWith(after) || page.size() < before.size() + after.size())
        return false;
    const QString inside = page.mid(before.size(), page.size() - before.size() - after.size());
    return !inside.contains(QLatin1String("<a")) && !inside.contains(QLatin1String("</a"));
}

class LinkContentPage : public testing::TestWithParam<std::tuple<Browser, Form>> {};

TEST_P(LinkContentPage, ContentReachesPastTheLinkOnlyWhereTheCheckRefusesIt) {
    const auto [browser, form] = GetParam();
    if (BrowserProgram(browser).isEmpty())
        GTEST_SKIP() << BrowserName(browser) << " is not installed";
    QStringList contents = ContentsThatStayInside();
    for (const RefusedContent& refused : ContentsThatReachPast())
        contents += refused.content;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    WriteFileBytes(dir.filePath(QStringLiteral("decode.js")), DecoderFileText().toLatin1());
    WriteFileBytes(dir.filePath(QStringLiteral("zandrel.js")), ElementDecoderFileText().toLatin1());
    QStringList files;
    for (qsizetype i = 0; i < contents.size(); ++i) {
        files += dir.filePath(QStringLiteral("page%1.html").arg(i));
        WriteFileBytes(files.last(), PageText(form, contents[i]));
    }
    const QStringList sources = LoadedPageSources(browser, files, dir.filePath(QStringLiteral("profile")));
    ASSERT_EQ(sources.size(), contents.size());
    ASSERT_TRUE(sources[0].contains(LinkStart + QStringLiteral("</a>"))) << sources[0].toStdString();

    QStringList reachingPast;
    for (qsizetype i = 0; i < contents.size(); ++i) {
        SCOPED_TRACE(contents[i].toStdString() + "\nloaded as:\n" + sources[i].toStdString());
        const bool inside = StaysInsideLink(sources[i], sources[0]);
        if (ContentStaysInsideLink(contents[i])) {
            EXPECT_TRUE(inside) << "the check passed a content that reaches past the link";
        }
        if (!inside)
            reachingPast += contents[i];
    }
    // What swallows the rest of the page or puts markup after the link does so in every browser;
    // so do an element left open and an end tag that closes the block around the link.
    for (const RefusedContent& refused : ContentsThatReachPast()) {
        if (refused.fault == TLinkContentFault::LinkEndSwallowed ||
            refused.fault == TLinkContentFault::MarkupAfterLink) {
            EXPECT_TRUE(reachingPast.contains(refused.content)) << refused.content.toStdString() << " stayed inside";
        }
    }
    for (const char* content : {"<b>x", "x</div>y"})
        EXPECT_TRUE(reachingPast.contains(QLatin1String(content))) << content << " stayed inside the link";
}

INSTANTIATE_TEST_SUITE_P(Forms, LinkContentPage,
                         testing::Combine(testing::ValuesIn(AllBrowsers()),
                                          testing::Values(Form::Script, Form::Element)),
                         [](const testing::TestParamInfo<std::tuple<Browser, Form>>& info) {
                             return std::string(BrowserName(std::get<0>(info.param))) +
                                    (std::get<1>(info.param) == Form::Script ? "_Script" : "_Element");
                         });

} // namespace

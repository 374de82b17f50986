#include "main/LinkContent.h"
#include "main/Coder.h"

#include "support/Printers.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

const char* FaultName(LinkContentFault fault) {
    switch (fault) {
    case LinkContentFault::None:
        return "None";
    case LinkContentFault::MarkupAfterLink:
        return "MarkupAfterLink";
    case LinkContentFault::LinkClosedEarly:
        return "LinkClosedEarly";
    case LinkContentFault::LinkEndSwallowed:
        return "LinkEndSwallowed";
    case LinkContentFault::ElementLeftOpen:
        return "ElementLeftOpen";
    case LinkContentFault::MarkupRepaired:
        return "MarkupRepaired";
    }
    return "?";
}

QString SelfClosed(const QString& tag) {
    QString result = tag;
    result.chop(1);
    return result + QStringLiteral(" />");
}

} // namespace

TEST(CheckLinkContent, PassesContentThatStaysInsideTheLink) {
    const QString image = ImageTag(QStringLiteral("mail & more \"1\".png"), 40, 12);
    const QStringList contents = {
        QString(),
        QStringLiteral("Write to us"),
        QStringLiteral("Fish &amp; chips &lt;fresh&gt;, 1 < 2"),
        QStringLiteral("&copy 2024 &copy; AT&T &notanentity"),
        QStringLiteral("<b>bold</b> and <i><u>nested</u></i>"),
        QStringLiteral("<SPAN class=\"x\">upper case</span>"),
        QStringLiteral("line<br>break<br/>end"),
        QStringLiteral("<!-- a note --> text"),
        QStringLiteral("<pre>\r\nfirst line</pre>"),
        QStringLiteral("<textarea>\n</a><b></textarea>"),
        QStringLiteral("<svg width=\"8\"><circle r=\"4\"/></svg>"),
        QStringLiteral("<table><td>cell</td></table>"),
        QString::fromUtf8("Gr\u00FC\u00DFe \xF0\x9F\x98\x80\r\nzweite Zeile"),
        image,
        SelfClosed(image),
        QStringLiteral("Mail ") + image + QStringLiteral(" <b>now</b>"),
    };
    for (const QString& content : contents) {
        SCOPED_TRACE(content.toStdString());
        const LinkContentCheck check = CheckLinkContent(content);
        EXPECT_STREQ(FaultName(check.fault), "None");
        EXPECT_EQ(check.position, 0);
        EXPECT_TRUE(ContentStaysInsideLink(content));
    }
}

TEST(CheckLinkContent, RefusesContentThatReachesPastTheLinkAndSaysWhere) {
    struct Case {
        QString content;
        LinkContentFault fault;
        qsizetype position;
    };
    const QList<Case> cases = {
        {QStringLiteral("x<!--"), LinkContentFault::LinkEndSwallowed, 1},
        {QStringLiteral("<textarea>x"), LinkContentFault::LinkEndSwallowed, 0},
        {QStringLiteral("<title>x"), LinkContentFault::LinkEndSwallowed, 0},
        {QStringLiteral("x <style>p{}"), LinkContentFault::LinkEndSwallowed, 2},
        {QStringLiteral("<plaintext>x"), LinkContentFault::LinkEndSwallowed, 0},
        {QStringLiteral("<script>x"), LinkContentFault::LinkEndSwallowed, 0},
        {QStringLiteral("<xmp>x"), LinkContentFault::LinkEndSwallowed, 0},
        {QStringLiteral("<select><option>x"), LinkContentFault::LinkEndSwallowed, 0},
        {QStringLiteral("<svg><![CDATA[x"), LinkContentFault::LinkEndSwallowed, 0},
        {QStringLiteral("x</a>after"), LinkContentFault::MarkupAfterLink, 5},
        {QStringLiteral("x<a>y</a>"), LinkContentFault::MarkupAfterLink, 1},
        {QStringLiteral("<p>x"), LinkContentFault::MarkupAfterLink, 0},
        {QStringLiteral("x</A>"), LinkContentFault::LinkClosedEarly, 1},
        {QStringLiteral("<b>x"), LinkContentFault::ElementLeftOpen, 0},
        {QStringLiteral("x<span/>y"), LinkContentFault::ElementLeftOpen, 1},
        {QStringLiteral("<b><i>x</b></i>"), LinkContentFault::ElementLeftOpen, 3},
        {QStringLiteral("<svg><circle r=\"4\"></svg>"), LinkContentFault::ElementLeftOpen, 5},
        {QStringLiteral("x</div>y"), LinkContentFault::MarkupRepaired, 1},
        {QStringLiteral("x</p>"), LinkContentFault::MarkupRepaired, 1},
        {QStringLiteral("a<body>b"), LinkContentFault::MarkupRepaired, 1},
        {QStringLiteral("<!DOCTYPE html>x"), LinkContentFault::MarkupRepaired, 0},
        {QStringLiteral("<i>x</i><isindex>"), LinkContentFault::MarkupRepaired, 8},
        // The position counts UTF-16 code units: "\u00E4" is one, the emoji two.
        {QString::fromUtf8("\u00E4\xF0\x9F\x98\x80<b>x"), LinkContentFault::ElementLeftOpen, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content.toStdString());
        const LinkContentCheck check = CheckLinkContent(c.content);
        EXPECT_STREQ(FaultName(check.fault), FaultName(c.fault));
        EXPECT_EQ(check.position, c.position);
        EXPECT_FALSE(ContentStaysInsideLink(c.content));
    }
}

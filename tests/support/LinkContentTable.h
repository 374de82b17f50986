#pragma once

#include "main/Coder.h"
#include "main/LinkContent.h"

#include <QList>
#include <QStringList>

// Link contents whose markup stays inside the link: text, entities, well-formed markup, image tags.
inline QStringList ContentsThatStayInside() {
    const QString image = ImageTag(QStringLiteral("mail & more \"1\".png"), 40, 12);
    QString selfClosedImage = image;
    selfClosedImage.chop(1);
    selfClosedImage += QStringLiteral(" />");
    return {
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
        QStringLiteral("<i>x</i>\r\nb\r<b>c</b>\r\n"), // a page's CR LF and CR line ends
        image,
        selfClosedImage,
        QStringLiteral("Mail ") + image + QStringLiteral(" <b>now</b>"),
    };
}

struct RefusedContent {
    QString content;
    LinkContentFault fault;
    qsizetype position; // where the markup at fault starts, in UTF-16 code units
};

// Link contents whose markup reaches past the link, or that a parser has to repair.
inline QList<RefusedContent> ContentsThatReachPast() {
    return {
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
        // "\u00E4" is one code unit, the emoji two.
        {QString::fromUtf8("\u00E4\xF0\x9F\x98\x80<b>x"), LinkContentFault::ElementLeftOpen, 3},
    };
}

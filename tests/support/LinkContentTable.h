/*
 * Two tables of link contents for tests: one whose markup ends within the link, and one whose
 * markup does not, with the fault and position expected for each entry. The pairs to compare lie
 * across the tables: a circle closed by "/>" inside an svg element is accepted, while the same
 * circle without the slash is refused as left open.
 */
#pragma once

#include "html/LinkContent.h"
#include "main/Coder.h"

#include <QList>
#include <QStringList>

// Link contents whose markup stays inside the link: text, entities, well-formed markup, image tags.
inline QStringList ContentsThatStayInside() {
    // The file name contains an ampersand, spaces and quotation marks, so the tag has to carry
    // characters that mean something in HTML.
    const QString image = ImageTag(QStringLiteral("mail & more \"1\".png"), 40, 12);
    QString selfClosedImage = image;
    // Swaps the closing ">" for " />", which relies on ImageTag() ending its text with ">". The
    // change is made on a copy, as the table uses both forms.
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

// One refused content with the first fault that a check is expected to name.
struct RefusedContent {
    QString content;
    TLinkContentFault fault;
    qsizetype position; // where the markup at fault starts, in UTF-16 code units
};

// Link contents whose markup reaches past the link, or that a parser has to repair.
inline QList<RefusedContent> ContentsThatReachPast() {
    // The position is that of the markup at fault, not of the place where the trouble shows. In
    // "<b><i>x</b></i>" it is 3, the "<i>" still open when "</b>" comes. In "x</a>after" it is 5,
    // where the text behind the link starts, while "x</A>" has nothing behind it and is reported
    // at 1, the end tag itself. "x<span/>y" counts as open because HTML ignores the slash on such
    // an element.
    return {
        {QStringLiteral("x<!--"), TLinkContentFault::LinkEndSwallowed, 1},
        {QStringLiteral("<textarea>x"), TLinkContentFault::LinkEndSwallowed, 0},
        {QStringLiteral("<title>x"), TLinkContentFault::LinkEndSwallowed, 0},
        {QStringLiteral("x <style>p{}"), TLinkContentFault::LinkEndSwallowed, 2},
        {QStringLiteral("<plaintext>x"), TLinkContentFault::LinkEndSwallowed, 0},
        {QStringLiteral("<script>x"), TLinkContentFault::LinkEndSwallowed, 0},
        {QStringLiteral("<xmp>x"), TLinkContentFault::LinkEndSwallowed, 0},
        {QStringLiteral("<select><option>x"), TLinkContentFault::LinkEndSwallowed, 0},
        {QStringLiteral("<svg><![CDATA[x"), TLinkContentFault::LinkEndSwallowed, 0},
        {QStringLiteral("x</a>after"), TLinkContentFault::MarkupAfterLink, 5},
        {QStringLiteral("x<a>y</a>"), TLinkContentFault::MarkupAfterLink, 1},
        {QStringLiteral("<p>x"), TLinkContentFault::MarkupAfterLink, 0},
        {QStringLiteral("x</A>"), TLinkContentFault::LinkClosedEarly, 1},
        {QStringLiteral("<b>x"), TLinkContentFault::ElementLeftOpen, 0},
        {QStringLiteral("x<span/>y"), TLinkContentFault::ElementLeftOpen, 1},
        {QStringLiteral("<b><i>x</b></i>"), TLinkContentFault::ElementLeftOpen, 3},
        {QStringLiteral("<svg><circle r=\"4\"></svg>"), TLinkContentFault::ElementLeftOpen, 5},
        {QStringLiteral("x</div>y"), TLinkContentFault::MarkupRepaired, 1},
        {QStringLiteral("x</p>"), TLinkContentFault::MarkupRepaired, 1},
        {QStringLiteral("a<body>b"), TLinkContentFault::MarkupRepaired, 1},
        {QStringLiteral("<!DOCTYPE html>x"), TLinkContentFault::MarkupRepaired, 0},
        {QStringLiteral("<i>x</i><isindex>"), TLinkContentFault::MarkupRepaired, 8},
        // "\u00E4" is one code unit, the emoji two.
        {QString::fromUtf8("\u00E4\xF0\x9F\x98\x80<b>x"), TLinkContentFault::ElementLeftOpen, 3},
    };
}

/*
 * Holds the check of a link's content to an exact verdict: the kind of fault and the character
 * position where it lies, or None at position 0 for a content that passes. Two tests walk shared
 * tables of passing and refused contents and also ask ContentStaysInsideLink, which must agree
 * with the full check. The others build their own input: markup nested a million deep, and text
 * without tags. Faults are compared through FaultName, so that a failure prints names instead of
 * numbers.
 */
#include "html/LinkContent.h"
#include "main/Coder.h"

#include "support/LinkContentTable.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

const char* FaultName(TLinkContentFault fault) {
    switch (fault) {
    case TLinkContentFault::None:
        return "None";
    case TLinkContentFault::MarkupAfterLink:
        return "MarkupAfterLink";
    case TLinkContentFault::LinkClosedEarly:
        return "LinkClosedEarly";
    case TLinkContentFault::LinkEndSwallowed:
        return "LinkEndSwallowed";
    case TLinkContentFault::ElementLeftOpen:
        return "ElementLeftOpen";
    case TLinkContentFault::MarkupRepaired:
        return "MarkupRepaired";
    }
    // Reached only by a value without a case above. Two such faults would compare as equal, so a
    // new fault needs a case of its own here.
    return "?";
}

} // namespace

TEST(CheckLinkContent, PassesContentThatStaysInsideTheLink) {
    const QStringList contents = ContentsThatStayInside();
    for (const QString& content : contents) {
        SCOPED_TRACE(content.toStdString());
        const TLinkContentCheck check = CheckLinkContent(content);
        EXPECT_STREQ(FaultName(check.fault), "None");
        EXPECT_EQ(check.position, 0);
        EXPECT_TRUE(ContentStaysInsideLink(content));
    }
}

TEST(CheckLinkContent, RefusesContentThatReachesPastTheLinkAndSaysWhere) {
    const QList<RefusedContent> cases = ContentsThatReachPast();
    for (const RefusedContent& c : cases) {
        SCOPED_TRACE(c.content.toStdString());
        const TLinkContentCheck check = CheckLinkContent(c.content);
        EXPECT_STREQ(FaultName(check.fault), FaultName(c.fault));
        EXPECT_EQ(check.position, c.position);
        EXPECT_FALSE(ContentStaysInsideLink(c.content));
    }
}

// The walk of the parsed content keeps its own stack: a million levels of markup, in a link or
// after it, take no more of the thread's stack than one.
TEST(CheckLinkContent, ChecksContentOfAnyDepth) {
    constexpr int kLevels = 1000000;
    // Each start tag has 6 characters and each end tag 7, so the opening half is 6,000,000 long
    // and both together 13,000,000. The stray end tag and the open <i> are thus expected at
    // 6,000,000. The second link is expected at 13,000,004, past the </a> of 4 characters: the
    // position is that of the markup after the link, not of the end tag before it.
    const QString open = QStringLiteral("<span>").repeated(kLevels);
    const QString close = QStringLiteral("</span>").repeated(kLevels);
    const struct {
        const char* name;
        QString content;
        TLinkContentFault fault;
        qsizetype position;
    } cases[] = {
        {"closed", open + QStringLiteral("x") + close, TLinkContentFault::None, 0},
        {"a stray end tag at the bottom", open + QStringLiteral("</b>") + close, TLinkContentFault::MarkupRepaired,
         open.size()},
        {"the innermost left open", open + QStringLiteral("<i>x") + close, TLinkContentFault::ElementLeftOpen,
         open.size()},
        {"a second link after the deep one", open + close + QStringLiteral("</a><a>"),
         TLinkContentFault::MarkupAfterLink, open.size() + close.size() + 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TLinkContentCheck check = CheckLinkContent(c.content);
        EXPECT_STREQ(FaultName(check.fault), FaultName(c.fault));
        EXPECT_EQ(check.position, c.position);
    }
}

// Text without markup is passed without a parse; the parser, made to read the same text beside a
// closed element, finds it inside the link too.
TEST(CheckLinkContent, TextWithoutMarkupIsPassedAsTheParserWouldPassIt) {
    // None of these has a "<" or an "&", though some have ">" or the tail of an end tag, which are
    // plain text on their own.
    const QStringList texts = {
        QStringLiteral("Mail us"),
        QStringLiteral("jo@example.org"),
        QStringLiteral("\"quoted\" and 'single' > greater"),
        QStringLiteral("lines\r\nand\rreturns\n"),
        QStringLiteral("Grüße, ✉ 𝄞"),
        QStringLiteral("   "),
        QStringLiteral("/a> a>"),
        QStringLiteral("x").repeated(100000),
    };
    for (const QString& text : texts) {
        // Cut to 40 characters, so that the text of 100,000 does not flood a failure message.
        SCOPED_TRACE(text.left(40).toStdString());
        EXPECT_STREQ(FaultName(CheckLinkContent(text).fault), "None");
        EXPECT_STREQ(FaultName(CheckLinkContent(text + QStringLiteral("<b></b>")).fault), "None");
    }
    // An escaped "<" is text and passes. The real end tag in the next line must be refused,
    // whichever fault is named.
    EXPECT_STREQ(FaultName(CheckLinkContent(QStringLiteral("a&lt;b")).fault), "None");
    EXPECT_STRNE(FaultName(CheckLinkContent(QStringLiteral("text</a>after")).fault), "None");
}

/*
 * Runs CheckLinkContent over two shared tables, one of contents it must accept and one it must
 * refuse with a given fault and position. Each case also goes through ContentStaysInsideLink, so
 * the detailed and the yes-or-no answer must agree.
 */
#include "main/LinkContent.h"
#include "main/Coder.h"

#include "support/LinkContentTable.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// Gives failures a readable name instead of a number. The switch has no default, so a compiler
// that warns about unhandled enumerators points here when one is added.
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

} // namespace

TEST(CheckLinkContent, PassesContentThatStaysInsideTheLink) {
    const QStringList contents = ContentsThatStayInside();
    for (const QString& content : contents) {
        SCOPED_TRACE(content.toStdString());
        const LinkContentCheck check = CheckLinkContent(content);
        EXPECT_STREQ(FaultName(check.fault), "None");
        // Accepted content reports position 0, so fault, not position, tells success.
        EXPECT_EQ(check.position, 0);
        EXPECT_TRUE(ContentStaysInsideLink(content));
    }
}

TEST(CheckLinkContent, RefusesContentThatReachesPastTheLinkAndSaysWhere) {
    const QList<RefusedContent> cases = ContentsThatReachPast();
    for (const RefusedContent& c : cases) {
        SCOPED_TRACE(c.content.toStdString());
        const LinkContentCheck check = CheckLinkContent(c.content);
        EXPECT_STREQ(FaultName(check.fault), FaultName(c.fault));
        EXPECT_EQ(check.position, c.position);
        EXPECT_FALSE(ContentStaysInsideLink(c.content));
    }
}

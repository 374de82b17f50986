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

// The memory of a parse: a budget that a parse cannot pass, and what a page's size allows.
#include "html/ParseMemory.h"
#include "html/HtmlTree.h"

#include <gtest/gtest.h>

namespace {

TEST(ParseMemory, AParsePastItsBudgetEndsWithTheBudgetsSize) {
    const QByteArray page = QByteArray("<p>text").repeated(100000);
    for (qint64 budget : {qint64(0), qint64(4096), qint64(1024 * 1024)}) {
        SCOPED_TRACE(budget);
        TParseMemory memory(budget);
        GumboOptions options = kGumboDefaultOptions;
        // Caught by hand rather than with EXPECT_THROW, because the message is checked as well.
        try {
            memory.Parse(options, page.constData(), size_t(page.size()));
            ADD_FAILURE() << "the parse ended within its budget";
        } catch (const TParseTooLarge& error) {
            // The budget is rounded up to whole megabytes: 0 stays 0, while 4096 bytes and exactly
            // 1 MB both read as 1.
            EXPECT_EQ(error.message(), QStringLiteral("the page is too large to parse within %1 MB")
                                           .arg((budget + 1024 * 1024 - 1) / (1024 * 1024)));
        }
    }
}

TEST(ParseMemory, PagesOfEveryShapeParseWithinTheirSizesBudget) {
    const QByteArray pages[] = {
        QByteArray("<p>Some text with <a href='/x'>a link</a> and <b>bold</b>.</p>\n").repeated(20000),
        "<table>" + QByteArray("<tr><td>1</td><td>two</td><td class=n>3</td></tr>").repeated(20000) + "</table>",
        QByteArray("x").repeated(4 * 1024 * 1024),
    };
    for (const QByteArray& page : pages) {
        TParseMemory memory(PageParseMemory(page.size()));
        GumboOptions options = kGumboDefaultOptions;
        // With no errors recorded, the peak holds no memory for error entries.
        options.max_errors = 0;
        memory.Parse(options, page.constData(), size_t(page.size()));
        // A peak above the page's own size shows that the parser's allocations really are counted;
        // the next line keeps it strictly below the budget.
        EXPECT_GT(memory.Peak(), page.size());
        EXPECT_LT(memory.Peak(), PageParseMemory(page.size()));
    }
}

// The parser reopens every formatting element in each paragraph: 60 KB of page would take 1.3 GB.
TEST(ParseMemory, FormattingReopenedAgainAndAgainStopsAtTheBudget) {
    QByteArray page = "<p>";
    // Each element needs its own id: HTML reopens at most three equal formatting elements, so
    // identical ones would stay cheap. With 2000 different ones, 2000 paragraphs reopen four
    // million elements.
    for (int i = 0; i < 2000; ++i)
        page += "<b id=" + QByteArray::number(i) + ">";
    page += "</p>" + QByteArray("<p>x</p>").repeated(2000);
    EXPECT_THROW(TParsedHtml parsed(page), TParseTooLarge);
}

// A block given back is the next one handed out of its size, for every size kept in classes.
TEST(ParseMemory, ABlockGivenBackIsHandedOutAgain) {
    TParseMemory memory(64 * 1024 * 1024);
    GumboOptions options = kGumboDefaultOptions;
    gumbo_destroy_output(&options, memory.Parse(options, "<p>x", 4));
    for (size_t size : {size_t(1), size_t(8), size_t(100), size_t(240), size_t(700), size_t(1000)}) {
        SCOPED_TRACE(size);
        void* first = options.allocator(options.userdata, size);
        void* other = options.allocator(options.userdata, size);
        options.deallocator(options.userdata, first);
        EXPECT_EQ(options.allocator(options.userdata, size), first);
        options.deallocator(options.userdata, other);
    }
}

} // namespace

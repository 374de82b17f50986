// The depth read from the bytes: deep where the parser nests deep, shallow for the sloppy markup
// of real pages, never below the depth of the parsed tree.
#include "html/MarkupDepth.h"
#include "html/HtmlTree.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// The deepest element of the parsed tree, with the document at 0: "<p>text" gives 3, for html,
// body and p, as the parser adds the first two and text is not counted. The walk keeps its own
// list of pending nodes instead of recursing, so a deep page does not use up the thread's stack.
int TreeDepth(const QByteArray& page) {
    const TParsedHtml parsed(page);
    int deepest = 0;
    std::vector<std::pair<const GumboNode*, int>> pending{{parsed.Document(), 0}};
    while (!pending.empty()) {
        // Copied, not referenced, since pop_back destroys the entry.
        const auto [node, depth] = pending.back();
        pending.pop_back();
        // Text and comments have no children, and reading the element part of their union would be
        // wrong.
        if (!IsElementNode(node) && node->type != GUMBO_NODE_DOCUMENT)
            continue;
        deepest = std::max(deepest, depth);
        const GumboVector& children =
            node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
        for (unsigned i = 0; i < children.length; ++i)
            pending.push_back({ChildNode(children, i), depth + 1});
    }
    return deepest;
}

TEST(MarkupDepth, SloppyMarkupStaysShallowAndAboveTheTree) {
    // Counting each start tag as a level would give thousands here, against the 12 allowed below.
    const int n = 5000;
    const struct {
        const char* name;
        QByteArray page;
    } cases[] = {
        {"paragraphs without end tags", QByteArray("<p>text").repeated(n)},
        {"list items without end tags", "<ul>" + QByteArray("<li>item<ul><li>inner</ul>").repeated(n)},
        {"definitions", "<dl>" + QByteArray("<dt>term<dd>text").repeated(n)},
        {"rows and cells without end tags", "<table>" + QByteArray("<tr><td><font size=2>a<td>b").repeated(n)},
        {"nested tables closed", QByteArray("<table><tr><td>x</table>").repeated(n)},
        {"options", "<select>" + QByteArray("<option>o").repeated(n)},
        {"anchors without end tags", QByteArray("<a name=x>title").repeated(n)},
        {"headings without end tags", QByteArray("<h2>title<h3>sub").repeated(n)},
        {"SVG paths", "<svg>" + QByteArray("<path d='M0 0'/><g><path/></g>").repeated(n) + "</svg>"},
        {"markup in scripts and comments", QByteArray("<script>'<div><div>'</script><!-- <div> -->").repeated(n)},
        {"formatting closed inside", QByteArray("<p><b>bold <i>both</i></b> text</p>").repeated(n)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int depth = MarkupDepth(c.page, 512);
        EXPECT_LE(depth, 12);
        // An estimate below the real tree would let through a page that nests deeper than was
        // told.
        EXPECT_GE(depth, TreeDepth(c.page));
    }
}

TEST(MarkupDepth, DeepMarkupIsDeep) {
    // Each page nests past 512 in its own way. In the row of spans, the end tag is ignored because
    // an open div stands in between, so each of 300 rounds leaves three elements open, 900 in all.
    // In the last row the new paragraph reopens 600 formatting elements.
    const struct {
        const char* name;
        QByteArray page;
    } cases[] = {
        {"nested tables", QByteArray("<table><tr><td>").repeated(30000)},
        {"divisions", QByteArray("<div>").repeated(1000)},
        {"bold without end tags", QByteArray("<b>").repeated(1000)},
        {"spans closed past a division", QByteArray("<span><div><div></span>").repeated(300)},
        {"SVG groups", "<svg>" + QByteArray("<g>").repeated(1000)},
        {"formatting reopened in each paragraph", "<p>" + QByteArray("<i><u>").repeated(300) + "</p><p>x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only passing the limit is asked for, not an exact depth.
        EXPECT_GT(MarkupDepth(c.page, 512), 512);
    }
}

// The count of tags passes a page without the scan only where no markup of so few tags nests deeper.
TEST(MarkupDepth, APageOfFewTagsIsPassedWithoutTheScanOnlyWhereItCannotNestDeeper) {
    constexpr int limit = 100;
    const char* patterns[] = {"<table><tr><td>", "<td><b>", "<div>", "<b>", "<svg><g>", "<i><u>", "<td>"};
    for (const char* pattern : patterns) {
        SCOPED_TRACE(pattern);
        QByteArray page = "<table>";
        // Grows the page until one more pattern would call for the scan, which leaves the longest
        // page of this pattern that is still passed on its count alone.
        while (!MayNestDeeperThan(page + pattern, limit))
            page += pattern;
        EXPECT_FALSE(MayNestDeeperThan(page, limit));
        EXPECT_LE(MarkupDepth(page, limit), limit);
        // The parsed tree is the real measure; the scan's own figure above must agree with it.
        EXPECT_LE(TreeDepth(page), limit);
    }
    // Thirty divisions nest only 32 deep, with html and body, yet the answer for 100 is yes. The
    // count has to allow for tags that bring others along, as a <td> directly in a table brings
    // tbody and tr.
    EXPECT_TRUE(MayNestDeeperThan(QByteArray("<div>").repeated(30), limit));
}

} // namespace

/*
 * Answers questions about the scripts and the head of a parsed page by walking its Gumbo tree and
 * turning pointers into the source into byte offsets. HeadInsertionPoint proposes an offset,
 * OutsideNoscript and OutsideTemplates move a given offset to the front of an element around it,
 * and IsHeadEndTag tells whether an offset is that of the head's end tag. None of them changes the
 * page. Elements that the parser added by itself have an empty original_tag, so its length is
 * checked before a position is taken from it.
 */
#include "html/PageScripts.h"

#include "html/ScriptedReading.h"

namespace {

// A path without a slash is returned whole.
QString FileName(const QString& path) {
    return path.section(QLatin1Char('/'), -1);
}

// Cuts at whichever of "?" and "#" comes first, so that "js/decode.js?v=2#top" gives
// "js/decode.js".
QString PathOf(const QString& url) {
    qsizetype end = url.size();
    for (QChar c : {QLatin1Char('?'), QLatin1Char('#')})
        if (const qsizetype at = url.indexOf(c); at >= 0)
            end = std::min(end, at);
    return url.left(end).trimmed();
}

// Looks at direct children only and gives null when there is none with the tag, which the callers
// test for.
const GumboNode* HtmlChild(const GumboNode* html, GumboTag tag) {
    const GumboVector& children = html->v.element.children;
    for (unsigned i = 0; i < children.length; ++i)
        if (IsHtmlElement(ChildNode(children, i), tag))
            return ChildNode(children, i);
    return nullptr;
}

// Compares the bytes as written in the source, in any letter case. At least one byte must follow
// the name, and it may not be a letter or digit: "</header>" is no end tag of "head". The | 0x20
// folds capital letters to small ones for that test.
bool IsEndTagOf(const GumboStringPiece& tag, const char* name) {
    const QByteArray written(tag.data, qsizetype(tag.length));
    const QByteArray expected = QByteArray("</") + name;
    return written.size() > expected.size() &&
           written.left(expected.size()).compare(expected, Qt::CaseInsensitive) == 0 &&
           !QByteArray("abcdefghijklmnopqrstuvwxyz0123456789").contains(char(written.at(expected.size()) | 0x20));
}

bool IsClosed(const GumboElement& element) {
    if (HasOwnEndTag(element))
        return true;
    // These elements have no end tag in HTML, so a start tag written in the source is enough to
    // count them as closed.
    for (GumboTag tag : {GUMBO_TAG_META, GUMBO_TAG_LINK, GUMBO_TAG_BASE, GUMBO_TAG_BASEFONT, GUMBO_TAG_BGSOUND})
        if (element.tag == tag)
            return element.original_tag.length > 0;
    return false;
}

// Where the head's last element that the source closes ends.
const char* AfterLastElement(const GumboNode* head) {
    const char* last = nullptr;
    const GumboVector& children = head->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
        const GumboNode* child = ChildNode(children, i);
        if (!IsElementNode(child) || !IsClosed(child->v.element))
            continue;
        const GumboElement& element = child->v.element;
        // Elements such as meta end with their start tag; the others end after their end tag.
        const char* end =
            element.original_end_tag.length > 0 ? EndOf(element.original_end_tag) : EndOf(element.original_tag);
        if (!last || end > last)
            last = end;
    }
    return last;
}

// The first place in the source of the body's children (the parser may have moved text written
// inside a table before it).
const char* FirstContent(const GumboNode* body) {
    const char* first = nullptr;
    const GumboVector& children = body->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
        const GumboNode* child = ChildNode(children, i);
        const char* start = nullptr;
        if (IsElementNode(child) && child->v.element.original_tag.length > 0)
            start = child->v.element.original_tag.data;
        else if (!IsElementNode(child) && child->v.text.original_text.length > 0)
            start = child->v.text.original_text.data;
        // Takes the smallest address, not the first child, because the order of the tree can
        // differ from that of the source.
        if (start && (!first || start < first))
            first = start;
    }
    return first;
}

} // namespace

bool LoadsScript(const TParsedHtml& page, const QString& source) {
    const QString name = FileName(source);
    bool found = false;
    VisitNodes(page.Document(), [&](const GumboNode* node) {
        // Without this check a later script with another name would set found back to false.
        if (found)
            return false;
        if (IsHtmlElement(node, GUMBO_TAG_SCRIPT))
            if (const GumboAttribute* src = gumbo_get_attribute(&node->v.element.attributes, "src")) {
                const QString path = PathOf(QString::fromUtf8(src->value));
                // Only the file names are compared, with case: "lib/decode.js?v=2" matches a
                // source "js/decode.js".
                found = FileName(path) == name;
            }
        return true;
    });
    return found;
}

// Tries the places from best to worst. For "<title>x</title><p>y" there is no "</head>", so the
// answer is 16, just after "</title>".
qsizetype HeadInsertionPoint(const TParsedHtml& page) {
    const GumboNode* html = page.Root();
    if (const GumboNode* head = HtmlChild(html, GUMBO_TAG_HEAD)) {
        const GumboElement& element = head->v.element;
        // The end tag's text is checked, so that only a real "</head" in the source is taken.
        if (IsEndTagOf(element.original_end_tag, "head"))
            return page.Offset(element.original_end_tag.data);
        if (const char* end = AfterLastElement(head))
            return page.Offset(end);
    }
    if (const GumboNode* body = HtmlChild(html, GUMBO_TAG_BODY))
        if (const char* first = FirstContent(body))
            return page.Offset(first);
    return -1;
}

// Searches the source for the end of each noscript element instead of using the tree. With an
// element that starts at 10 and its "</noscript" at 40, a place at 25 becomes 10, and one at 60
// stays.
qsizetype OutsideNoscript(const TParsedHtml& page, qsizetype at) {
    QByteArray lower; // the page in lower case, once it holds a noscript element
    qsizetype result = at;
    VisitNodes(page.Document(), [&](const GumboNode* node) {
        if (!IsHtmlElement(node, GUMBO_TAG_NOSCRIPT) || node->v.element.original_tag.length == 0)
            return true;
        if (lower.isEmpty())
            lower = page.Bytes().toLower();
        // Where the browser's noscript text ends, whatever the parser here made of its content.
        const qsizetype start = page.Offset(node->v.element.original_tag.data);
        qsizetype end = lower.indexOf("</noscript", start);
        // A noscript element that is never closed takes in the rest of the page.
        if (end < 0)
            end = lower.size();
        // A place right before the end tag still lies inside; one right before the start tag is
        // already outside.
        if (start < at && at <= end)
            result = std::min(result, start);
        return false;
    });
    return result;
}

qsizetype OutsideTemplates(const TParsedHtml& page, qsizetype at) {
    qsizetype result = at;
    VisitNodes(page.Document(), [&](const GumboNode* node) {
        if (!IsHtmlElement(node, GUMBO_TAG_TEMPLATE) || node->v.element.original_tag.length == 0)
            return true;
        const GumboElement& element = node->v.element;
        const qsizetype start = page.Offset(element.original_tag.data);
        // A template without an end tag of its own is taken to reach to the end of the page.
        const qsizetype end = HasOwnEndTag(element) ? page.Offset(element.original_end_tag.data) : page.Bytes().size();
        if (start < at && at <= end) {
            // The outer template is visited before those nested in it and starts before them, so
            // its start is the one to return.
            result = std::min(result, start);
            return false;
        }
        return true;
    });
    return result;
}

// Makes the same test as the first choice in HeadInsertionPoint, so a place that came from there
// gives true.
bool IsHeadEndTag(const TParsedHtml& page, qsizetype at) {
    const GumboNode* head = HtmlChild(page.Root(), GUMBO_TAG_HEAD);
    return head && IsEndTagOf(head->v.element.original_end_tag, "head") &&
           page.Offset(head->v.element.original_end_tag.data) == at;
}

QString BaseHref(const TParsedHtml& page) {
    QString href;
    VisitNodes(page.Document(), [&](const GumboNode* node) {
        // Keeps the first href found; one that is empty after trimming does not count, and the
        // search goes on.
        if (!href.isEmpty())
            return false;
        // A base element inside a template is not part of the page and does not set its base
        // address.
        if (IsHtmlElement(node, GUMBO_TAG_BASE) && !HasHtmlAncestor(node, GUMBO_TAG_TEMPLATE))
            if (const GumboAttribute* attribute = gumbo_get_attribute(&node->v.element.attributes, "href"))
                href = QString::fromUtf8(attribute->value).trimmed();
        return true;
    });
    return href;
}

/*
 * Answers two questions about a parsed page: whether it already loads a given script, and at which
 * offset a new one can be inserted. Both walk the parser's nodes, whose text pieces point into the
 * page's source, so a position found in the tree can be turned into an offset.
 */
#include "main/PageScripts.h"

namespace {

QString FileName(const QString& path) {
    return path.section(QLatin1Char('/'), -1);
}

// Cuts at whichever of "?" and "#" comes first: "js/Decode.js?v=2#top" is cut at 12 and gives
// "js/Decode.js".
QString PathOf(const QString& url) {
    qsizetype end = url.size();
    for (QChar c : {QLatin1Char('?'), QLatin1Char('#')})
        if (const qsizetype at = url.indexOf(c); at >= 0)
            end = std::min(end, at);
    return url.left(end).trimmed();
}

const GumboNode* HtmlChild(const GumboNode* html, GumboTag tag) {
    const GumboVector& children = html->v.element.children;
    for (unsigned i = 0; i < children.length; ++i)
        if (IsHtmlElement(ChildNode(children, i), tag))
            return ChildNode(children, i);
    return nullptr;
}

// The character after the name must not be a letter or digit, so "</header>" does not pass for
// "head". Setting bit 0x20 makes capitals small for that test; the size check keeps the index in
// range.
bool IsEndTagOf(const GumboStringPiece& tag, const char* name) {
    const QByteArray written(tag.data, qsizetype(tag.length));
    const QByteArray expected = QByteArray("</") + name;
    return written.size() > expected.size() &&
           written.left(expected.size()).compare(expected, Qt::CaseInsensitive) == 0 &&
           !QByteArray("abcdefghijklmnopqrstuvwxyz0123456789").contains(char(written.at(expected.size()) | 0x20));
}

// Where the element's source ends, or null for an element the parser implied.
const char* SourceEnd(const GumboElement& element) {
    if (element.original_end_tag.length > 0)
        return EndOf(element.original_end_tag);
    return element.original_tag.length > 0 ? EndOf(element.original_tag) : nullptr;
}

// Text and comments do not count. The furthest end wins, whatever the order of the children.
const char* AfterLastElement(const GumboNode* head) {
    const char* last = nullptr;
    const GumboVector& children = head->v.element.children;
    for (unsigned i = 0; i < children.length; ++i)
        if (const GumboNode* child = ChildNode(children, i); IsElementNode(child))
            if (const char* end = SourceEnd(child->v.element); end && (!last || end > last))
                last = end;
    return last;
}

// Skips text that is only white space, and elements with no tag in the source, which have no
// position.
const char* FirstContent(const GumboNode* body) {
    const GumboVector& children = body->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
        const GumboNode* child = ChildNode(children, i);
        if (IsElementNode(child) && child->v.element.original_tag.length > 0)
            return child->v.element.original_tag.data;
        if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_COMMENT || child->type == GUMBO_NODE_CDATA)
            return child->v.text.original_text.data;
    }
    return nullptr;
}

} // namespace

// Compares file names only, with case, so the folder in src does not matter.
bool LoadsScript(const TParsedHtml& page, const QString& source) {
    const QString name = FileName(source);
    bool found = false;
    VisitNodes(page.Document(), [&](const GumboNode* node) {
        // Keeps a later script from overwriting a match.
        if (found)
            return false;
        if (IsHtmlElement(node, GUMBO_TAG_SCRIPT))
            if (const GumboAttribute* src = gumbo_get_attribute(&node->v.element.attributes, "src")) {
                const QString path = PathOf(QString::fromUtf8(src->value));
                found = FileName(path) == name;
            }
        return true;
    });
    return found;
}

// Tries three places in turn: before a written head end tag, after the last element in the head,
// before the first content of the body. -1 means that none was found.
qsizetype HeadInsertionPoint(const TParsedHtml& page) {
    const GumboNode* html = page.Root();
    if (const GumboNode* head = HtmlChild(html, GUMBO_TAG_HEAD)) {
        const GumboElement& element = head->v.element;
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

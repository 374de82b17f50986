/*
 * Parses HTML with gumbo and offers helpers to inspect and walk the resulting nodes. TParsedHtml
 * runs the parse in its constructor and holds the tree; the helpers take nodes, elements or source
 * pieces from it and keep nothing. Source pieces point into the caller's bytes, which allows the
 * written form to be compared with what the parser made of it.
 */
#include "html/HtmlTree.h"

#include <vector>

namespace {

constexpr char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";

qsizetype ByteOrderMarkSize(const QByteArray& bytes) {
    return bytes.startsWith(kUtf8ByteOrderMark) ? 3 : 0;
}

bool IsTagNameEnd(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == '/' || c == '>';
}

} // namespace

// Starts behind the "<" and an optional "/", then runs to white space, "/", ">" or the end of the
// piece: "</b >" gives "b" and "<br/>" gives "br". The case is kept.
QByteArray TagName(const GumboStringPiece& tag) {
    size_t at = 1;
    if (at < tag.length && tag.data[at] == '/')
        ++at;
    const size_t start = at;
    while (at < tag.length && !IsTagNameEnd(tag.data[at]))
        ++at;
    return QByteArray(tag.data + start, qsizetype(at - start));
}

TParsedHtml::TParsedHtml(const QByteArray& bytes, GumboTag fragmentContext)
    : FBytes(bytes), FMemory(PageParseMemory(bytes.size())) {
    GumboOptions options = kGumboDefaultOptions;
    options.fragment_context = fragmentContext;
    // The parse errors are of no use here, and each keeps a copy of the open elements' tags: with
    // deep markup, memory that grows with the square of the depth.
    options.max_errors = 0;
    const qsizetype skipped = ByteOrderMarkSize(bytes);
    // Parsing starts behind the mark, but offsets still count from the start of the bytes: after a
    // mark, the first character is at offset 3.
    FOutput = FMemory.Parse(options, bytes.constData() + skipped, size_t(bytes.size() - skipped));
}

const GumboNode* ChildNode(const GumboVector& children, unsigned index) {
    return static_cast<const GumboNode*>(children.data[index]);
}

// Template nodes store their data in v.element too, so both kinds can be read through it.
bool IsElementNode(const GumboNode* node) {
    return node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE;
}

// The namespace matters because SVG has elements with the same names, such as title and a, which
// are not HTML ones.
bool IsHtmlElement(const GumboNode* node, GumboTag tag) {
    return IsElementNode(node) && node->v.element.tag_namespace == GUMBO_NAMESPACE_HTML && node->v.element.tag == tag;
}

bool HoldsRawText(const GumboNode* node) {
    for (GumboTag tag : {GUMBO_TAG_SCRIPT, GUMBO_TAG_STYLE, GUMBO_TAG_TEXTAREA, GUMBO_TAG_TITLE, GUMBO_TAG_XMP,
                         GUMBO_TAG_IFRAME, GUMBO_TAG_NOEMBED, GUMBO_TAG_NOFRAMES, GUMBO_TAG_PLAINTEXT})
        if (IsHtmlElement(node, tag))
            return true;
    return false;
}

bool IsParserCopy(const GumboNode* node) {
    return node->parse_flags &
           (GUMBO_INSERTION_RECONSTRUCTED_FORMATTING_ELEMENT | GUMBO_INSERTION_ADOPTION_AGENCY_CLONED);
}

bool HasOwnEndTag(const GumboElement& element) {
    // The recorded end tag may belong to another element whose end closed this one, so the names
    // are compared: "<A>" with "</a>" matches, "<p>" with "</div>" does not. An element without a
    // start or end tag in the source gives false.
    return element.original_tag.length > 0 && element.original_end_tag.length > 0 &&
           TagName(element.original_tag).compare(TagName(element.original_end_tag), Qt::CaseInsensitive) == 0;
}

const char* AttributeEnd(const GumboAttribute& attribute) {
    // An attribute written without a value ends with its name.
    return attribute.original_value.length > 0 ? EndOf(attribute.original_value) : EndOf(attribute.original_name);
}

// An own stack instead of recursion keeps deep markup from using up the thread's stack. The root
// itself is not visited, and a root that can have no children ends the walk at once.
void VisitNodes(const GumboNode* root, const std::function<bool(const GumboNode*)>& visit) {
    if (!IsElementNode(root) && root->type != GUMBO_NODE_DOCUMENT)
        return;
    const GumboVector& top = root->type == GUMBO_NODE_DOCUMENT ? root->v.document.children : root->v.element.children;
    // Children pushed last first, so that they come off in document order.
    std::vector<const GumboNode*> pending;
    for (unsigned i = top.length; i > 0; --i)
        pending.push_back(ChildNode(top, i - 1));
    while (!pending.empty()) {
        const GumboNode* node = pending.back();
        pending.pop_back();
        if (!visit(node) || !IsElementNode(node))
            continue;
        const GumboVector& children = node->v.element.children;
        // A node's children go on top of its later siblings, so its whole subtree is visited
        // before the next sibling.
        for (unsigned i = children.length; i > 0; --i)
            pending.push_back(ChildNode(children, i - 1));
    }
}

QString ParsedBodyText(const QByteArray& markup) {
    const TParsedHtml parsed(markup, GUMBO_TAG_BODY);
    QString text;
    VisitNodes(parsed.Root(), [&text](const GumboNode* node) {
        // Comments and CDATA sections add nothing, while the text inside elements is included, as
        // the visitor descends everywhere.
        if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE)
            text += QString::fromUtf8(node->v.text.text);
        return true;
    });
    return text;
}

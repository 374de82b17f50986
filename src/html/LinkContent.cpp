#include "html/LinkContent.h"

#include "html/HtmlTree.h"
#include "i18n/Translation.h"
#include "util/StringUtils.h"

#include <QByteArray>

#include <gumbo.h>

#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr char kLinkStart[] = "<a>";
constexpr char kLinkEnd[] = "</a>";
constexpr qsizetype kLinkStartSize = sizeof(kLinkStart) - 1;
constexpr qsizetype kLinkEndSize = sizeof(kLinkEnd) - 1;

// The parser's traces of markup it did not take as written.
constexpr unsigned kRepairFlags = GUMBO_INSERTION_BY_PARSER | GUMBO_INSERTION_CONVERTED_FROM_END_TAG |
                                  GUMBO_INSERTION_FROM_ISINDEX | GUMBO_INSERTION_RECONSTRUCTED_FORMATTING_ELEMENT |
                                  GUMBO_INSERTION_ADOPTION_AGENCY_CLONED | GUMBO_INSERTION_ADOPTION_AGENCY_MOVED |
                                  GUMBO_INSERTION_FOSTER_PARENTED;
// An element the structure implies (a table's tbody) that closes with its parent.
constexpr unsigned kImpliedFlags =
    GUMBO_INSERTION_BY_PARSER | GUMBO_INSERTION_IMPLIED | GUMBO_INSERTION_IMPLICIT_END_TAG;

const GumboNode* Child(const GumboVector& children, unsigned index) {
    return static_cast<const GumboNode*>(children.data[index]);
}

bool IsElement(const GumboNode* node) {
    return node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE;
}

bool IsHtml(const GumboElement& element, std::initializer_list<GumboTag> tags) {
    if (element.tag_namespace != GUMBO_NAMESPACE_HTML)
        return false;
    for (GumboTag tag : tags)
        if (element.tag == tag)
            return true;
    return false;
}

bool IsVoid(const GumboElement& element) {
    return IsHtml(element,
                  {GUMBO_TAG_AREA, GUMBO_TAG_BASE, GUMBO_TAG_BASEFONT, GUMBO_TAG_BGSOUND, GUMBO_TAG_BR, GUMBO_TAG_COL,
                   GUMBO_TAG_EMBED, GUMBO_TAG_FRAME, GUMBO_TAG_HR, GUMBO_TAG_IMG, GUMBO_TAG_INPUT, GUMBO_TAG_KEYGEN,
                   GUMBO_TAG_LINK, GUMBO_TAG_META, GUMBO_TAG_PARAM, GUMBO_TAG_SOURCE, GUMBO_TAG_TRACK, GUMBO_TAG_WBR});
}

// Elements whose text is not markup: a "<" in it is a character.
bool HoldsRawText(const GumboElement& element) {
    return IsHtml(element, {GUMBO_TAG_SCRIPT, GUMBO_TAG_STYLE, GUMBO_TAG_TEXTAREA, GUMBO_TAG_TITLE, GUMBO_TAG_XMP,
                            GUMBO_TAG_IFRAME, GUMBO_TAG_NOEMBED, GUMBO_TAG_NOFRAMES, GUMBO_TAG_PLAINTEXT});
}

// Elements whose first line break after the start tag the parser drops.
bool DropsLeadingNewline(const GumboElement& element) {
    return IsHtml(element, {GUMBO_TAG_PRE, GUMBO_TAG_LISTING, GUMBO_TAG_TEXTAREA});
}

// Void elements, and elements of SVG or MathML written as "<name ... />".
bool ClosesItself(const GumboElement& element) {
    if (element.tag_namespace == GUMBO_NAMESPACE_HTML)
        return IsVoid(element);
    const GumboStringPiece& tag = element.original_tag;
    return tag.length >= 2 && std::memcmp(tag.data + tag.length - 2, "/>", 2) == 0;
}

// Whether text as written holds a tag, comment or declaration the parser did not keep as such:
// outside raw text, "<" before a letter, "/", "!" or "?" always starts one.
const char* MarkupInText(const GumboStringPiece& text) {
    for (size_t i = 0; i + 1 < text.length; ++i) {
        const char next = text.data[i + 1];
        const bool letter = (next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z');
        if (text.data[i] == '<' && (letter || next == '/' || next == '!' || next == '?'))
            return text.data + i;
    }
    return nullptr;
}

// The first place in the source that the node or its descendants were written at.
const char* StartOf(const GumboNode* node) {
    // The nodes still to look at, last first; an element's end tag comes after its children.
    std::vector<std::pair<const GumboNode*, bool>> pending{{node, false}};
    while (!pending.empty()) {
        const auto [at, afterChildren] = pending.back();
        pending.pop_back();
        if (!IsElement(at)) {
            if (at->v.text.original_text.data)
                return at->v.text.original_text.data;
            continue;
        }
        const GumboElement& element = at->v.element;
        if (afterChildren) {
            if (element.original_end_tag.length > 0)
                return element.original_end_tag.data;
            continue;
        }
        if (element.original_tag.length > 0)
            return element.original_tag.data;
        pending.push_back({at, true});
        for (unsigned i = element.children.length; i > 0; --i)
            pending.push_back({Child(element.children, i - 1), false});
    }
    return nullptr;
}

// Walks the parsed link and keeps track of which source bytes it accounts for: a byte that no
// node was written from is markup the parser dropped. The walk keeps its own stack of the nodes
// to come, so that content of any depth takes no more of the thread's stack.
class LinkWalker {
public:
    explicit LinkWalker(const QByteArray& source) : FSource(source), FAccounted(size_t(source.size()), false) {}

    TLinkContentCheck Check(const GumboNode* root);

private:
    TLinkContentCheck CheckLink(const GumboNode* link);
    struct TPending {
        const GumboNode* node;
        bool inRawText;
    };

    TLinkContentCheck CheckContent(const GumboElement& link);
    TLinkContentCheck CheckText(const GumboNode* node, bool inRawText);
    TLinkContentCheck CheckElement(const GumboNode* node);
    void AddChildren(const GumboElement& element);
    TLinkContentCheck Fault(TLinkContentFault fault, const char* at) const;
    void Account(const GumboStringPiece& piece);
    void AccountLeadingNewline(const GumboElement& element);
    const char* FirstUnaccounted() const;

    const QByteArray& FSource;
    std::vector<bool> FAccounted;
    std::vector<TPending> FPending; // the nodes still to check, the next one last
};

TLinkContentCheck LinkWalker::Check(const GumboNode* root) {
    const GumboVector& top = root->v.element.children;
    if (top.length == 0)
        return Fault(TLinkContentFault::MarkupAfterLink, nullptr);
    if (top.length > 1)
        return Fault(TLinkContentFault::MarkupAfterLink, StartOf(Child(top, 1)));
    return CheckLink(Child(top, 0));
}

TLinkContentCheck LinkWalker::CheckLink(const GumboNode* link) {
    if (!IsElement(link) || !IsHtml(link->v.element, {GUMBO_TAG_A}) ||
        link->v.element.original_tag.data != FSource.constData())
        return Fault(TLinkContentFault::MarkupAfterLink, nullptr);
    const GumboElement& element = link->v.element;
    const GumboStringPiece& end = element.original_end_tag;
    if (end.length == 0) {
        const GumboNode* last =
            element.children.length > 0 ? Child(element.children, element.children.length - 1) : nullptr;
        return Fault(TLinkContentFault::LinkEndSwallowed, last ? StartOf(last) : nullptr);
    }
    if (end.data != FSource.constData() + FSource.size() - kLinkEndSize)
        return Fault(TLinkContentFault::LinkClosedEarly, end.data);
    Account(element.original_tag);
    Account(end);
    if (const TLinkContentCheck check = CheckContent(element); check.fault != TLinkContentFault::None)
        return check;
    if (const char* dropped = FirstUnaccounted())
        return Fault(TLinkContentFault::MarkupRepaired, dropped);
    return {};
}

// The link's descendants in document order, up to the first fault.
TLinkContentCheck LinkWalker::CheckContent(const GumboElement& link) {
    AddChildren(link);
    while (!FPending.empty()) {
        const TPending next = FPending.back();
        FPending.pop_back();
        const TLinkContentCheck check =
            IsElement(next.node) ? CheckElement(next.node) : CheckText(next.node, next.inRawText);
        if (check.fault != TLinkContentFault::None)
            return check;
    }
    return {};
}

TLinkContentCheck LinkWalker::CheckText(const GumboNode* node, bool inRawText) {
    if (node->parse_flags & kRepairFlags)
        return Fault(TLinkContentFault::MarkupRepaired, StartOf(node));
    const GumboStringPiece& text = node->v.text.original_text;
    Account(text);
    const bool plainText = node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE;
    if (plainText && !inRawText)
        if (const char* markup = MarkupInText(text))
            return Fault(TLinkContentFault::MarkupRepaired, markup);
    return {};
}

// The element itself; its children come next.
TLinkContentCheck LinkWalker::CheckElement(const GumboNode* node) {
    const GumboElement& element = node->v.element;
    if (element.original_tag.length == 0) {
        if (node->parse_flags != kImpliedFlags)
            return Fault(TLinkContentFault::MarkupRepaired, StartOf(node));
        AddChildren(element);
        return {};
    }
    if (node->parse_flags & kRepairFlags)
        return Fault(TLinkContentFault::MarkupRepaired, element.original_tag.data);
    if (!HasOwnEndTag(element) && !ClosesItself(element))
        return Fault(TLinkContentFault::ElementLeftOpen, element.original_tag.data);
    Account(element.original_tag);
    Account(element.original_end_tag);
    AccountLeadingNewline(element);
    AddChildren(element);
    return {};
}

void LinkWalker::AddChildren(const GumboElement& element) {
    const bool rawText = HoldsRawText(element);
    for (unsigned i = element.children.length; i > 0; --i)
        FPending.push_back({Child(element.children, i - 1), rawText});
}

TLinkContentCheck LinkWalker::Fault(TLinkContentFault fault, const char* at) const {
    const qsizetype contentSize = FSource.size() - kLinkStartSize - kLinkEndSize;
    qsizetype byte = at ? qsizetype(at - FSource.constData()) - kLinkStartSize : 0;
    byte = qBound(qsizetype(0), byte, contentSize);
    return {fault, QString::fromUtf8(FSource.constData() + kLinkStartSize, byte).size()};
}

void LinkWalker::Account(const GumboStringPiece& piece) {
    if (piece.length == 0)
        return;
    const size_t start = size_t(piece.data - FSource.constData());
    for (size_t i = start; i < start + piece.length && i < FAccounted.size(); ++i)
        FAccounted[i] = true;
}

void LinkWalker::AccountLeadingNewline(const GumboElement& element) {
    if (!DropsLeadingNewline(element))
        return;
    size_t at = size_t(element.original_tag.data - FSource.constData()) + element.original_tag.length;
    if (at < FAccounted.size() && FSource.at(qsizetype(at)) == '\r')
        FAccounted[at++] = true;
    if (at < FAccounted.size() && FSource.at(qsizetype(at)) == '\n')
        FAccounted[at] = true;
}

const char* LinkWalker::FirstUnaccounted() const {
    // The parser reads CR LF and a lone CR as LF and leaves the CR out of the text it points at
    // after an element; a CR is white space, never markup.
    for (size_t i = 0; i < FAccounted.size(); ++i)
        if (!FAccounted[i] && FSource.at(qsizetype(i)) != '\r')
            return FSource.constData() + i;
    return nullptr;
}

constexpr qsizetype kExcerptLength = 24;

QString FaultReason(TLinkContentFault fault) {
    switch (fault) {
    case TLinkContentFault::MarkupAfterLink:
        return Translate(QStringLiteral("part of the content would end up after the link"));
    case TLinkContentFault::LinkClosedEarly:
        return Translate(QStringLiteral("the content closes the link itself"));
    case TLinkContentFault::LinkEndSwallowed:
        return Translate(QStringLiteral("a comment or an element whose text runs on would take the link's end and "
                                        "the rest of the page"));
    case TLinkContentFault::ElementLeftOpen:
        return Translate(QStringLiteral("an element is left open"));
    case TLinkContentFault::MarkupRepaired:
        return Translate(QStringLiteral("a browser would drop, move or rewrite this markup"));
    case TLinkContentFault::None:
        break;
    }
    return QString();
}

} // namespace

TLinkContentCheck CheckLinkContent(const QString& content) {
    // Text without markup, references or NULs is the link's text and nothing else, whatever it says.
    if (!content.contains(QLatin1Char('<')) && !content.contains(QLatin1Char('&')) && !content.contains(QChar(0)))
        return {};
    const QByteArray source = kLinkStart + content.toUtf8() + kLinkEnd;
    const TParsedHtml parsed(source, GUMBO_TAG_BODY);
    LinkWalker walker(source);
    return walker.Check(parsed.Root());
}

QString LinkContentFaultText(const QString& content, const TLinkContentCheck& check) {
    const QString excerpt = content.mid(check.position, kExcerptLength);
    return SafeFormat(Translate(QStringLiteral("The link content's markup reaches past the link at character %d "
                                               "(\"%s\"): %s")),
                      {int(check.position + 1), excerpt, FaultReason(check.fault)});
}

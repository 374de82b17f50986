/*
 * Recognises mail links among the nodes of a parsed page and words the reasons a link's content is
 * at fault. Both node tests check the kind of node first and leave the href to MailTarget, whose
 * empty optional means "not a mail link". ContentFaultText works apart from them, on the result of
 * a content check.
 */
#include "html/MailLinks.h"

#include "i18n/Translation.h"

// Narrower than QChar::isSpace(), which would also take a no-break space.
bool IsAsciiSpace(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r';
}

// The part of the href after "mailto:" (in any letter case, with white space around), when the
// element is a mail link.
std::optional<QString> MailTarget(const GumboElement& link) {
    const GumboAttribute* href = gumbo_get_attribute(&link.attributes, "href");
    if (!href)
        return std::nullopt;
    QString value = QString::fromUtf8(href->value);
    qsizetype begin = 0, end = value.size();
    while (begin < end && IsAsciiSpace(value.at(begin)))
        ++begin;
    while (end > begin && IsAsciiSpace(value.at(end - 1)))
        --end;
    value = value.mid(begin, end - begin);
    if (!value.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        return std::nullopt;
    // The prefix is 7 characters long: " MailTo:x " gives "x". A bare "mailto:" gives an empty
    // string, which still counts as a mail link.
    return value.mid(7);
}

bool IsMailLink(const GumboNode* node) {
    // The element test must come first, since v.element is valid only for element nodes; an empty
    // original_tag means the parser inserted the element.
    return IsHtmlElement(node, GUMBO_TAG_A) && !IsParserCopy(node) && node->v.element.original_tag.length > 0 &&
           MailTarget(node->v.element).has_value();
}

// A mail link in SVG, which the decoders do not handle.
bool IsForeignMailLink(const GumboNode* node) {
    return IsElementNode(node) && node->v.element.tag == GUMBO_TAG_A &&
           node->v.element.tag_namespace != GUMBO_NAMESPACE_HTML && node->v.element.original_tag.length > 0 &&
           MailTarget(node->v.element).has_value();
}

QString ContentFaultText(TLinkContentFault fault) {
    // Without a default label, compilers can warn when a new fault has no text here.
    switch (fault) {
    case TLinkContentFault::MarkupAfterLink:
        return Translate(QStringLiteral("part of its content would end up after the link"));
    case TLinkContentFault::LinkClosedEarly:
        return Translate(QStringLiteral("its content closes the link early"));
    case TLinkContentFault::LinkEndSwallowed:
        return Translate(QStringLiteral("its content would swallow the end of the link"));
    case TLinkContentFault::ElementLeftOpen:
        return Translate(QStringLiteral("its content leaves an element open"));
    case TLinkContentFault::MarkupRepaired:
        return Translate(QStringLiteral("its content holds markup that the browser repairs"));
    case TLinkContentFault::None:
        break;
    }
    return {};
}

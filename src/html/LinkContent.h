#pragma once

#include <QString>

// What keeps a link's content from staying inside the link, as an HTML5 parser reads
// "<a>" + content + "</a>" in a page's body.
enum class TLinkContentFault {
    None,
    // Part of the content ends up after the link: a second link, a block that splits the link.
    MarkupAfterLink,
    // The content closes the link itself ("</a>"), so what follows is outside it.
    LinkClosedEarly,
    // A comment, CDATA section or raw-text element (textarea, title, style, script, plaintext...)
    // takes the link's end tag, and with it the rest of the page, as its text.
    LinkEndSwallowed,
    // An element without its own end tag, which the parser closes (or carries on) on its own.
    ElementLeftOpen,
    // Markup the parser drops, moves or rewrites: a stray end tag, a start tag out of place.
    MarkupRepaired,
};

struct TLinkContentCheck {
    TLinkContentFault fault = TLinkContentFault::None;
    // Where in the content (in UTF-16 code units) the markup at fault starts; 0 when all is well.
    qsizetype position = 0;
};

// Whether exactly one "a" element holds all of the content, with nothing after it and no element
// left open; if not, the first fault found.
TLinkContentCheck CheckLinkContent(const QString& content);

inline bool ContentStaysInsideLink(const QString& content) {
    return CheckLinkContent(content).fault == TLinkContentFault::None;
}

// Why the content does not stay inside the link, and where: the character (counted from 1) and a
// short piece of the content from there.
QString LinkContentFaultText(const QString& content, const TLinkContentCheck& check);

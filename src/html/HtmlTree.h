#pragma once

#include "html/ParseMemory.h"

#include <QByteArray>
#include <QString>

#include <gumbo.h>

#include <functional>

// A page (or a piece of one) parsed by gumbo. Its nodes point into the bytes, which must outlive
// it; a UTF-8 byte order mark at the start is skipped. The parse takes at most
// PageParseMemory(bytes.size()), or throws TParseTooLarge.
class TParsedHtml {
public:
    explicit TParsedHtml(const QByteArray& bytes, GumboTag fragmentContext = GUMBO_TAG_LAST);
    TParsedHtml(const TParsedHtml&) = delete;
    TParsedHtml& operator=(const TParsedHtml&) = delete;

    const GumboNode* Document() const { return FOutput->document; }
    // The html element: for a fragment, the parent of its nodes.
    const GumboNode* Root() const { return FOutput->root; }
    // The offset of a place in the bytes.
    qsizetype Offset(const char* at) const { return qsizetype(at - FBytes.constData()); }
    const QByteArray& Bytes() const { return FBytes; }

private:
    const QByteArray& FBytes;
    TParseMemory FMemory;
    GumboOutput* FOutput;
};

// The name in "<name ...>" or "</name>" as written.
QByteArray TagName(const GumboStringPiece& tag);

const GumboNode* ChildNode(const GumboVector& children, unsigned index);
bool IsElementNode(const GumboNode* node);
bool IsHtmlElement(const GumboNode* node, GumboTag tag);
// Elements whose text is not markup (script, style, textarea, title, ...).
bool HoldsRawText(const GumboNode* node);
// A copy of an element that the parser made (a formatting element it reopened): its source
// positions are those of the original.
bool IsParserCopy(const GumboNode* node);
// The end tag in the source is the element's own ("</a>" for "<a ...>").
bool HasOwnEndTag(const GumboElement& element);

inline const char* EndOf(const GumboStringPiece& piece) {
    return piece.data + piece.length;
}
// The attribute's source from its name to the end of its value (with the quotes).
const char* AttributeEnd(const GumboAttribute& attribute);

// Visits the nodes below root in document order; a node's children only when visit says so.
void VisitNodes(const GumboNode* root, const std::function<bool(const GumboNode*)>& visit);

// The text of markup without tags as an HTML parser reads it in a page's body: its character
// references decoded.
QString ParsedBodyText(const QByteArray& markup);

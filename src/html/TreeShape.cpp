/*
 * Writes a parsed page as one string, so that two trees can be compared by comparing bytes.
 * TShapeWriter walks the tree with its own stack, FPending, instead of recursion, so deeply nested
 * pages do not use up the call stack. Write puts down the document line and then takes nodes off
 * the stack until it is empty, while WriteNode adds a node's text and pushes its children.
 */
#include "html/TreeShape.h"

#include <vector>

namespace {

// Gumbo has one tag value for all names it does not know, so these are read from the source, in
// lower case to match the normalized names.
QByteArray ElementName(const GumboElement& element) {
    if (element.tag != GUMBO_TAG_UNKNOWN)
        return gumbo_normalized_tagname(element.tag);
    return TagName(element.original_tag).toLower();
}

void WriteElement(const GumboElement& element, QByteArray& shape) {
    // The namespace number tells apart elements of the same name, such as an HTML and an SVG "a".
    shape += '<' + QByteArray::number(int(element.tag_namespace)) + ':' + ElementName(element);
    for (unsigned i = 0; i < element.attributes.length; ++i) {
        const auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
        // Quotes in a value are escaped, so that they cannot be taken for the end of the value.
        shape += ' ' + QByteArray::number(int(attribute->attr_namespace)) + ':' + attribute->name + "=\"" +
                 QByteArray(attribute->value).replace('"', "&quot;") + '"';
    }
    shape += '>';
}

class TShapeWriter {
public:
    TShapeWriter(const TParsedHtml& page, qsizetype skipBegin, qsizetype skipEnd)
        : FPage(page), FSkipBegin(skipBegin), FSkipEnd(skipEnd) {}

    QByteArray Write();

private:
    bool Skipped(const GumboElement& element) const {
        // An element without a start tag in the source gets -1, which lies outside any range that
        // starts at 0 or later. The default range from -1 to -1 is empty and skips nothing.
        const qsizetype at = element.original_tag.length > 0 ? FPage.Offset(element.original_tag.data) : -1;
        return at >= FSkipBegin && at < FSkipEnd;
    }
    void WriteNode(const GumboNode* node);
    void PushChildren(const GumboVector& children);

    const TParsedHtml& FPage;
    const qsizetype FSkipBegin, FSkipEnd;
    QByteArray FShape;
    // Set while the last thing written is text, so that the next text node is joined to it.
    bool FInText = false;
    // Nodes still to write; nullptr closes the element opened last.
    std::vector<const GumboNode*> FPending;
};

void TShapeWriter::PushChildren(const GumboVector& children) {
    // Pushed last to first, so that the first child is on top and is written first.
    for (unsigned i = children.length; i > 0; --i)
        FPending.push_back(ChildNode(children, i - 1));
}

void TShapeWriter::WriteNode(const GumboNode* node) {
    switch (node->type) {
    case GUMBO_NODE_TEXT:
    case GUMBO_NODE_WHITESPACE:
    case GUMBO_NODE_CDATA:
        if (!FInText)
            FShape += "\n#text ";
        FShape += node->v.text.text;
        FInText = true;
        return;
    case GUMBO_NODE_COMMENT:
        FShape += QByteArray("\n#comment ") + node->v.text.text;
        break;
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE:
        // Returns without clearing FInText: the texts before and after a skipped element run
        // together, just as in a page that never had the element.
        if (Skipped(node->v.element))
            return;
        FShape += '\n';
        WriteElement(node->v.element, FShape);
        // Pushed before the children, so it comes off the stack after all of them and their
        // descendants.
        FPending.push_back(nullptr);
        PushChildren(node->v.element.children);
        break;
    default:
        break;
    }
    FInText = false;
}

QByteArray TShapeWriter::Write() {
    const GumboDocument& document = FPage.Document()->v.document;
    FShape = "#document " + QByteArray::number(int(document.doc_type_quirks_mode)) + ' ' +
             QByteArray(document.has_doctype ? "doctype " : "") + document.name + ' ' + document.public_identifier +
             ' ' + document.system_identifier;
    PushChildren(document.children);
    while (!FPending.empty()) {
        const GumboNode* node = FPending.back();
        FPending.pop_back();
        if (node) {
            WriteNode(node);
        } else {
            FShape += "\n</>";
            // Text after a closed element starts a new #text entry.
            FInText = false;
        }
    }
    return FShape;
}

} // namespace

QByteArray TreeShape(const TParsedHtml& page, qsizetype skipBegin, qsizetype skipEnd) {
    return TShapeWriter(page, skipBegin, skipEnd).Write();
}

/*
 * Turns an HTML page into a text listing of its parsed tree, so that two versions of a page can be
 * compared as strings. The page is parsed with Gumbo and the nodes are walked in document order
 * from a stack. Links, coded spans and decoder scripts are swapped for markers or dropped on the
 * way, while neighbouring pieces of text are gathered into one line. The parse result has to live
 * until the walk is over, because the stack holds pointers into it.
 */
#include "PageTree.h"

#include <QRegularExpression>
#include <QStringList>

#include <gumbo.h>

#include <vector>

namespace {

QString Value(const GumboElement& element, const char* name) {
    const GumboAttribute* attribute = gumbo_get_attribute(&element.attributes, name);
    return attribute ? QString::fromUtf8(attribute->value) : QString();
}

bool Has(const GumboElement& element, const char* name) {
    return gumbo_get_attribute(&element.attributes, name) != nullptr;
}

bool IsHtml(const GumboNode* node, GumboTag tag) {
    return (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE) &&
           node->v.element.tag_namespace == GUMBO_NAMESPACE_HTML && node->v.element.tag == tag;
}

// "[link]", "[address]", "" for a node left out, or null for a node written as it is.
QString Marker(const GumboNode* node) {
    const GumboElement& element = node->v.element;
    // A link before protection has the mailto target and the element form has the attribute. Both
    // give the same marker, and since writeNode does not descend into a marked node, differences
    // in the link's text or children stay out of the listing.
    if (IsHtml(node, GUMBO_TAG_A) &&
        (Has(element, "data-zandrel") || Value(element, "href").trimmed().startsWith("mailto:", Qt::CaseInsensitive)))
        return QStringLiteral("[link]");
    if (IsHtml(node, GUMBO_TAG_SPAN) && Has(element, "data-zandrel-text"))
        return QStringLiteral("@");
    if (IsHtml(node, GUMBO_TAG_SCRIPT)) {
        // Matches a whole file name at the end of src, so "../decode.js" fits and "mydecode.js"
        // does not.
        static const QRegularExpression decoder(QStringLiteral("(^|/)(decode|zandrel)\\.js$"));
        if (decoder.match(Value(element, "src")).hasMatch())
            return QStringLiteral("");
        // Script content is parsed as raw text, so a lone child is a text node; a script without
        // content has no child and is listed as an ordinary element.
        if (element.children.length == 1) {
            const auto* text = static_cast<const GumboNode*>(element.children.data[0]);
            if (QString::fromUtf8(text->v.text.text).contains(QLatin1String("Decode(")))
                return QStringLiteral("[link]");
        }
    }
    return QString();
}

QString ElementLine(const GumboElement& element) {
    QStringList attributes;
    for (unsigned i = 0; i < element.attributes.length; ++i) {
        const auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
        attributes << QStringLiteral("%1=\"%2\"").arg(attribute->name, QString::fromUtf8(attribute->value));
    }
    // Sorting makes the order in which attributes were written irrelevant to the comparison.
    attributes.sort();
    // Gumbo has no name for an unknown tag, so the start tag's source text stands in. It points
    // into the page bytes, which must still exist here.
    const QString name = element.tag == GUMBO_TAG_UNKNOWN
                             ? QString::fromUtf8(element.original_tag.data, int(element.original_tag.length))
                             : QString::fromUtf8(gumbo_normalized_tagname(element.tag));
    // Name and attributes go in through one call, so a "%20" inside an attribute value is not
    // taken for a place marker.
    return QStringLiteral("<%1:%2 %3>").arg(int(element.tag_namespace)).arg(name, attributes.join(' '));
}

class TreeWriter {
public:
    QString write(const GumboNode* document) {
        const GumboDocument& doc = document->v.document;
        FLines << QStringLiteral("#document %1 %2").arg(int(doc.doc_type_quirks_mode)).arg(doc.name);
        push(doc.children);
        while (!FPending.empty()) {
            const GumboNode* node = FPending.back();
            FPending.pop_back();
            // A null entry stands for the end of an element whose children have been written.
            node ? writeNode(node) : line(QStringLiteral("</>"));
        }
        endText();
        return FLines.join('\n');
    }

private:
    void push(const GumboVector& children) {
        // Pushed last to first, so the first child is popped first. Counting down to 1 keeps the
        // unsigned index from wrapping, also for an empty list.
        for (unsigned i = children.length; i > 0; --i)
            FPending.push_back(static_cast<const GumboNode*>(children.data[i - 1]));
    }
    void line(const QString& text) {
        // Collected text belongs before the new line, so it is flushed first.
        endText();
        FLines << text;
    }
    void endText() {
        // A word with an "@" (a coded span is one), whatever the charset made of the letters around.
        static const QRegularExpression address(QStringLiteral("\\S*@\\S*"));
        if (!FText.isNull())
            FLines << QStringLiteral("#text ") + QString(FText).replace(address, QStringLiteral("[address]"));
        FText = QString();
    }
    void text(const QString& text) { FText = FText.isNull() ? text : FText + text; }
    void writeNode(const GumboNode* node) {
        if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE) {
            const QString marker = Marker(node);
            if (!marker.isNull()) {
                // An empty marker adds nothing and does not end the text, so the pieces on both
                // sides of a dropped script join as if it had not been there.
                if (!marker.isEmpty())
                    text(marker);
                return;
            }
            line(ElementLine(node->v.element));
            // Pushed before the children, so it is popped after the last of them and closes the
            // element.
            FPending.push_back(nullptr);
            push(node->v.element.children);
        } else if (node->type == GUMBO_NODE_COMMENT) {
            line(QStringLiteral("#comment ") + QString::fromUtf8(node->v.text.text));
        } else {
            text(QString::fromUtf8(node->v.text.text));
        }
    }

    QStringList FLines;
    QString FText;
    std::vector<const GumboNode*> FPending;
};

} // namespace

QString TreeOutsideLinks(const QByteArray& page) {
    GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, page.constData(), size_t(page.size()));
    const QString tree = TreeWriter().write(output->document);
    // The listing owns its characters, so the tree can be freed before it is returned.
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    return tree;
}

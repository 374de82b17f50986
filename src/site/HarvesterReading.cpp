#include "site/HarvesterReading.h"

#include "html/HtmlTree.h"
#include "html/MarkupDepth.h"
#include "i18n/Translation.h"
#include "ini/TextCodec.h"
#include "site/AddressDisguises.h"
#include "site/AddressFinder.h"
#include "site/PageProtect.h"

#include <QUrl>

#include <algorithm>
#include <set>
#include <utility>

namespace {

bool EndsTarget(char c) {
    return c == '"' || c == '\'' || c == '<' || c == '>' || c == '`' || uchar(c) <= 0x20;
}

GumboTag ParentTag(const GumboNode* node) {
    const GumboNode* parent = node->parent;
    return parent && parent->type == GUMBO_NODE_ELEMENT ? parent->v.element.tag : GUMBO_TAG_UNKNOWN;
}

class THarvester {
public:
    explicit THarvester(const QByteArray& page) : FPage(page) {}

    void ReadParsed() {
        const TParsedHtml parsed(FPage);
        VisitNodes(parsed.Document(), [this](const GumboNode* node) {
            if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE) {
                ReadAttributes(node->v.element);
                return true;
            }
            if (node->type == GUMBO_NODE_COMMENT)
                ReadRawText(node->v.text, THarvestPlace::Comment);
            else if (ParentTag(node) == GUMBO_TAG_SCRIPT)
                ReadRawText(node->v.text, THarvestPlace::Script);
            else if (ParentTag(node) == GUMBO_TAG_STYLE)
                ReadRawText(node->v.text, THarvestPlace::Text);
            else
                ReadText(QString::fromUtf8(node->v.text.text), node->v.text.start_pos.line, THarvestPlace::Text);
            return true;
        });
    }

    // The source as plain text, for what the parse does not show.
    void ReadSource() {
        ReadText(QString::fromUtf8(FPage), 1, THarvestPlace::Source);
        const QByteArray lower = FPage.toLower();
        for (qsizetype at = lower.indexOf("mailto:"); at >= 0; at = lower.indexOf("mailto:", at + 7)) {
            qsizetype end = at + 7;
            while (end < FPage.size() && !EndsTarget(FPage.at(end)))
                ++end;
            const QByteArray target = FPage.mid(at + 7, end - at - 7);
            const QString decoded = target.contains('&') ? ParsedBodyText(target) : QString::fromUtf8(target);
            Add(unsigned(FPage.left(at).count('\n') + 1), MailClientAddress(decoded), THarvestPlace::Source);
        }
    }

    std::vector<THarvestedAddress> Result() {
        std::stable_sort(FFound.begin(), FFound.end(),
                         [](const THarvestedAddress& a, const THarvestedAddress& b) { return a.line < b.line; });
        return std::move(FFound);
    }

private:
    void ReadAttributes(const GumboElement& element) {
        for (unsigned i = 0; i < element.attributes.length; ++i) {
            const auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
            const QString name = QString::fromUtf8(attribute->name);
            const QString value = QString::fromUtf8(attribute->value);
            const unsigned line = attribute->value_start.line;
            const QString trimmed = value.trimmed();
            if (trimmed.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
                Add(line, MailClientAddress(trimmed.mid(7)),
                    name == QLatin1String("href") ? THarvestPlace::Link : THarvestPlace::Attribute, name);
            ReadText(value, line, THarvestPlace::Attribute, name);
        }
    }

    // Text that the parser does not decode: read as written and with its references decoded.
    void ReadRawText(const GumboText& text, THarvestPlace place) {
        const QByteArray raw(text.text);
        ReadText(QString::fromUtf8(raw), text.start_pos.line, place);
        if (raw.contains('&'))
            ReadText(ParsedBodyText(raw), text.start_pos.line, place);
    }

    // The addresses of the text that starts on the line, as written and with percent escapes decoded.
    void ReadText(const QString& text, unsigned line, THarvestPlace place, const QString& attribute = {}) {
        ReadAddresses(text, line, place, attribute);
        if (text.contains(QLatin1Char('%')))
            ReadAddresses(QUrl::fromPercentEncoding(text.toUtf8()), line, place, attribute);
    }

    void ReadAddresses(const QString& text, unsigned line, THarvestPlace place, const QString& attribute) {
        std::vector<std::pair<qsizetype, QString>> found;
        for (const TFoundAddress& address : FindAddresses(text))
            found.emplace_back(address.start, text.mid(address.start, address.length));
        for (const TDisguisedAddress& disguise : FindDisguisedAddresses(text))
            found.emplace_back(disguise.start, disguise.address);
        std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [start, address] : found)
            Add(line + unsigned(text.left(start).count(QLatin1Char('\n'))), address, place, attribute);
    }

    void Add(unsigned line, const QString& address, THarvestPlace place, const QString& attribute = {}) {
        if (!address.contains(QLatin1Char('@')) || !FSeen.insert({line, address.toLower()}).second)
            return;
        FFound.push_back({line, address, place, place == THarvestPlace::Attribute ? attribute : QString()});
    }

    const QByteArray& FPage;
    std::set<std::pair<unsigned, QString>> FSeen;
    std::vector<THarvestedAddress> FFound;
};

bool Parsable(const QByteArray& page) {
    return page.size() <= qint64(kDefaultMaxPageMegabytes) * 1024 * 1024 &&
           MarkupDepth(page, kDefaultMaxDepth) <= kDefaultMaxDepth;
}

} // namespace

std::vector<THarvestedAddress> HarvestedAddresses(const QByteArray& bytes) {
    // One character per byte in UTF-8, which keeps the lines.
    const QByteArray page = IsValidUtf8(bytes) ? bytes : QString::fromLatin1(bytes).toUtf8();
    THarvester harvester(page);
    if (Parsable(page)) {
        try {
            harvester.ReadParsed();
        } catch (const TParseTooLarge&) { // the source alone, below
        }
    }
    harvester.ReadSource();
    return harvester.Result();
}

QString HarvestPlaceText(const THarvestedAddress& found) {
    switch (found.place) {
    case THarvestPlace::Link:
        return Translate(QStringLiteral("link"));
    case THarvestPlace::Text:
        return Translate(QStringLiteral("text"));
    case THarvestPlace::Attribute:
        return Translate(QStringLiteral("attribute %1")).arg(found.attribute);
    case THarvestPlace::Comment:
        return Translate(QStringLiteral("comment"));
    case THarvestPlace::Script:
        return Translate(QStringLiteral("script"));
    case THarvestPlace::Source:
        break;
    }
    return Translate(QStringLiteral("source"));
}

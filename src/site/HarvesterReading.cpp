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

// The parser reads a lone CR as a line end, the page's lines count LFs only.
bool HoldsLoneCarriageReturn(const GumboStringPiece& piece) {
    for (std::size_t i = 0; i < piece.length; ++i)
        if (piece.data[i] == '\r' && (i + 1 == piece.length || piece.data[i + 1] != '\n'))
            return true;
    return false;
}

class THarvester {
public:
    explicit THarvester(const QByteArray& page) : FPage(page) {
        for (qsizetype at = page.indexOf('\n'); at >= 0; at = page.indexOf('\n', at + 1))
            FLineEnds.push_back(at);
    }

    void ReadParsed() {
        const TParsedHtml parsed(FPage);
        VisitNodes(parsed.Document(), [&](const GumboNode* node) {
            if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE) {
                ReadAttributes(parsed, node->v.element);
                return true;
            }
            FOffset = parsed.Offset(node->v.text.original_text.data);
            FCountLines = !HoldsLoneCarriageReturn(node->v.text.original_text);
            if (node->type == GUMBO_NODE_COMMENT)
                ReadRawText(node->v.text, THarvestPlace::Comment);
            else if (ParentTag(node) == GUMBO_TAG_SCRIPT)
                ReadRawText(node->v.text, THarvestPlace::Script);
            else if (ParentTag(node) == GUMBO_TAG_STYLE)
                ReadRawText(node->v.text, THarvestPlace::Text);
            else
                ReadText(QString::fromUtf8(node->v.text.text), LineAt(FOffset), THarvestPlace::Text);
            return true;
        });
    }

    // The source as plain text, for what the parse does not show.
    void ReadSource() {
        FOffset = 0;
        FCountLines = true;
        ReadText(QString::fromUtf8(FPage), 1, THarvestPlace::Source);
        for (const TMailtoTarget& target : MailtoTargets(FPage)) {
            FOffset = target.at;
            Add(LineAt(target.at), target.address, THarvestPlace::Source);
        }
    }

    // The offsets of the page as read when it was not UTF-8: one entry per byte read, the byte it
    // came from.
    std::vector<THarvestedAddress> Result(const std::vector<qsizetype>& sourceOffsets = {}) {
        if (!sourceOffsets.empty())
            for (THarvestedAddress& found : FFound)
                found.offset =
                    sourceOffsets[std::size_t(std::clamp<qsizetype>(found.offset, 0, sourceOffsets.size() - 1))];
        std::stable_sort(FFound.begin(), FFound.end(),
                         [](const THarvestedAddress& a, const THarvestedAddress& b) { return a.line < b.line; });
        return std::move(FFound);
    }

private:
    // The line of the page that holds the byte at the offset, counted from 1.
    unsigned LineAt(qsizetype offset) const {
        return unsigned(std::lower_bound(FLineEnds.begin(), FLineEnds.end(), offset) - FLineEnds.begin()) + 1;
    }

    void ReadAttributes(const TParsedHtml& parsed, const GumboElement& element) {
        for (unsigned i = 0; i < element.attributes.length; ++i) {
            const auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
            FOffset = parsed.Offset(attribute->original_value.data);
            FCountLines = !HoldsLoneCarriageReturn(attribute->original_value);
            const QString name = QString::fromUtf8(attribute->name);
            const QString value = QString::fromUtf8(attribute->value);
            const unsigned line = LineAt(FOffset);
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
        ReadText(QString::fromUtf8(raw), LineAt(FOffset), place);
        if (raw.contains('&'))
            ReadText(ParsedBodyText(raw), LineAt(FOffset), place);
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
        // Counted on from one address to the next, for a whole page.
        qsizetype counted = 0, lines = 0, bytes = 0;
        const qsizetype base = FOffset;
        for (const auto& [start, address] : found) {
            const QStringView before = QStringView(text).mid(counted, start - counted);
            lines += FCountLines ? before.count(QLatin1Char('\n')) : 0;
            bytes += place == THarvestPlace::Source ? before.toUtf8().size() : 0;
            counted = start;
            FOffset = base + bytes;
            Add(line + unsigned(lines), address, place, attribute);
        }
        FOffset = base;
    }

    void Add(unsigned line, const QString& address, THarvestPlace place, const QString& attribute = {}) {
        if (!address.contains(QLatin1Char('@')) || !FSeen.insert({line, address.toLower()}).second)
            return;
        FFound.push_back({line, address, place, place == THarvestPlace::Attribute ? attribute : QString(), FOffset});
    }

    const QByteArray& FPage;
    std::vector<qsizetype> FLineEnds; // the offsets of the page's line ends
    qsizetype FOffset = 0;            // of the text being read
    bool FCountLines = true;          // its lines are the page's: their line ends are LFs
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
    const bool utf8 = IsValidUtf8(bytes);
    const QByteArray page = utf8 ? bytes : QString::fromLatin1(bytes).toUtf8();
    std::vector<qsizetype> sourceOffsets;
    if (!utf8) {
        sourceOffsets.reserve(std::size_t(page.size()) + 1);
        for (qsizetype i = 0; i < bytes.size(); ++i)
            sourceOffsets.insert(sourceOffsets.end(), uchar(bytes[i]) < 0x80 ? 1 : 2, i);
        sourceOffsets.push_back(bytes.size());
    }
    THarvester harvester(page);
    if (Parsable(page)) {
        try {
            harvester.ReadParsed();
        } catch (const TParseTooLarge&) { // the source alone, below
        }
    }
    harvester.ReadSource();
    return harvester.Result(sourceOffsets);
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

std::vector<TMailtoTarget> MailtoTargets(const QByteArray& page) {
    const QByteArray lower = page.toLower();
    std::vector<TMailtoTarget> targets;
    for (qsizetype at = lower.indexOf("mailto:"); at >= 0; at = lower.indexOf("mailto:", at + 7)) {
        qsizetype end = at + 7;
        while (end < page.size() && !EndsTarget(page.at(end)))
            ++end;
        const QByteArray target = page.mid(at + 7, end - at - 7);
        const QString text = target.contains('&') ? ParsedBodyText(target) : QString::fromUtf8(target);
        targets.push_back({at, MailClientAddress(text)});
    }
    return targets;
}

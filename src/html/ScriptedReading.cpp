/*
 * Blanks the content of noscript elements in a copy of the page's bytes and parses the copy again,
 * round after round, since each new parse can turn up noscript elements that the last one hid. The
 * constructor does all the work; NoscriptContents lists the ranges for each round, and FBlanked
 * collects them for InNoscript.
 */
#include "html/ScriptedReading.h"

namespace {

// Pages whose noscript elements uncover further ones read after this many rounds as they stand.
constexpr int MaxRounds = 32;

// Keeps a longer name such as "</noscripts>" from passing for the end tag.
bool EndsTagName(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == '/' || c == '>';
}

// Where a browser that runs scripts ends the text of a noscript element whose content starts at
// from: at the next "</noscript" that is an end tag, else at the end of the page.
qsizetype NoscriptTextEnd(const QByteArray& lower, qsizetype from) {
    for (qsizetype at = lower.indexOf("</noscript", from); at >= 0; at = lower.indexOf("</noscript", at + 1))
        if (at + 10 < lower.size() && EndsTagName(lower.at(at + 10)))
            return at;
    return lower.size();
}

// Accepts just the bytes that blanking leaves behind, so content blanked in one round is not
// listed in the next and the loop can end.
bool IsBlank(const QByteArray& bytes, qsizetype begin, qsizetype end) {
    for (qsizetype i = begin; i < end; ++i)
        if (bytes.at(i) != ' ' && bytes.at(i) != '\n' && bytes.at(i) != '\r')
            return false;
    return true;
}

} // namespace

TScriptedReading::TScriptedReading(const TParsedHtml& page) : FBytes(page.Bytes()) {
    const TParsedHtml* parsed = &page;
    for (int round = 0; round < MaxRounds; ++round) {
        const std::vector<std::pair<qsizetype, qsizetype>> contents = NoscriptContents(*parsed);
        if (contents.empty())
            break;
        // The ranges are offsets, so they outlive the tree freed here; parsed points to the new
        // tree before it is used again.
        FParsed.reset();
        for (const auto& [begin, end] : contents) {
            for (qsizetype i = begin; i < end; ++i)
                if (FBytes.at(i) != '\n' && FBytes.at(i) != '\r')
                    FBytes[i] = ' ';
            FBlanked.emplace_back(begin, end);
        }
        FParsed = std::make_unique<TParsedHtml>(FBytes);
        parsed = FParsed.get();
    }
}

std::vector<std::pair<qsizetype, qsizetype>> TScriptedReading::NoscriptContents(const TParsedHtml& parsed) {
    std::vector<std::pair<qsizetype, qsizetype>> contents;
    VisitNodes(parsed.Document(), [&](const GumboNode* node) {
        if (!IsHtmlElement(node, GUMBO_TAG_NOSCRIPT) || node->v.element.original_tag.length == 0)
            return true;
        // Made once and kept for all rounds: offsets do not change, and the blanked ranges held no
        // end tag that a later search could miss.
        if (FLower.isEmpty())
            FLower = parsed.Bytes().toLower();
        const qsizetype begin = parsed.Offset(EndOf(node->v.element.original_tag));
        const qsizetype end = NoscriptTextEnd(FLower, begin);
        if (!IsBlank(parsed.Bytes(), begin, end))
            contents.emplace_back(begin, end);
        return false;
    });
    return contents;
}

bool TScriptedReading::InNoscript(qsizetype at) const {
    for (const auto& [begin, end] : FBlanked)
        if (begin <= at && at < end)
            return true;
    return false;
}

// Starts at the parent, so the node's own tag does not count.
bool HasHtmlAncestor(const GumboNode* node, GumboTag tag) {
    for (const GumboNode* parent = node->parent; parent; parent = parent->parent)
        if (IsHtmlElement(parent, tag))
            return true;
    return false;
}

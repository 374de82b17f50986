#include "site/ReadableAddresses.h"

#include "html/HtmlTree.h"
#include "html/MailLinks.h"
#include "html/ScriptedReading.h"
#include "ini/TextCodec.h"
#include "site/AddressDisguises.h"
#include "site/AddressFinder.h"
#include "site/HarvesterReading.h"

#include <algorithm>
#include <utility>

namespace {

using TRanges = std::vector<std::pair<qsizetype, qsizetype>>;

// Where the mail links of the reading stand, from their start tag to their end tag.
void AddMailLinks(const TParsedHtml& parsed, TRanges& links) {
    VisitNodes(parsed.Document(), [&](const GumboNode* node) {
        if (!IsMailLink(node) && !IsForeignMailLink(node))
            return true;
        const GumboElement& link = node->v.element;
        // A link with no end tag in the source covers its start tag alone, so addresses in the
        // text after it still count.
        const char* end = link.original_end_tag.length > 0 ? EndOf(link.original_end_tag) : EndOf(link.original_tag);
        links.emplace_back(parsed.Offset(link.original_tag.data), parsed.Offset(end));
        return false;
    });
}

// The end is exclusive: a link from 10 to 20 holds 10 and 19 but not 20.
bool InRanges(const TRanges& ranges, qsizetype at) {
    return std::any_of(ranges.begin(), ranges.end(), [at](const auto& r) { return r.first <= at && at < r.second; });
}

// The places of "mailto:" whose target holds an address, as written or with its references and
// escapes decoded.
std::vector<qsizetype> MailtoPlaces(const QByteArray& page) {
    std::vector<qsizetype> places;
    for (const TMailtoTarget& target : MailtoTargets(page))
        if (HoldsAddress(target.address))
            places.push_back(target.at);
    return places;
}

// The places of the addresses written out, plainly or in a disguise, in bytes.
std::vector<qsizetype> AddressPlaces(const QByteArray& page) {
    const bool utf8 = IsValidUtf8(page);
    const QString text = utf8 ? QString::fromUtf8(page) : QString::fromLatin1(page);
    std::vector<qsizetype> starts;
    for (const TFoundAddress& found : FindAddresses(text))
        starts.push_back(found.start);
    for (const TDisguisedAddress& found : FindDisguisedAddresses(text))
        starts.push_back(found.start);
    std::vector<qsizetype> places;
    for (qsizetype start : starts)
        places.push_back(utf8 ? text.left(start).toUtf8().size() : start);
    return places;
}

// The places of the addresses that a harvester reads where protect codes none: in attribute
// values, comments, scripts and the markup that the parser drops, also behind references and
// escapes. (Those of the text are the plain ones above.)
std::vector<std::pair<qsizetype, unsigned>> UncodedPlaces(const QByteArray& page) {
    std::vector<std::pair<qsizetype, unsigned>> places;
    for (const THarvestedAddress& found : HarvestedAddresses(page))
        if (found.place != THarvestPlace::Text && found.place != THarvestPlace::Link)
            places.emplace_back(found.offset, found.line);
    return places;
}

} // namespace

std::vector<unsigned> ReadableAddressLines(const QByteArray& page, bool allAddresses) {
    if (!page.contains('@') && !page.contains("%40") && !allAddresses)
        return {};
    std::vector<std::pair<qsizetype, unsigned>> places; // where each is, and its line
    std::vector<qsizetype> offsets = MailtoPlaces(page);
    if (allAddresses) {
        const std::vector<qsizetype> addresses = AddressPlaces(page);
        offsets.insert(offsets.end(), addresses.begin(), addresses.end());
        places = UncodedPlaces(page);
    }
    for (qsizetype at : offsets)
        places.emplace_back(at, unsigned(page.left(at).count('\n') + 1));
    if (places.empty())
        return {};
    const TParsedHtml parsed(page);
    const TScriptedReading scripted(parsed);
    TRanges links;
    AddMailLinks(parsed, links);
    if (scripted.Parsed())
        AddMailLinks(*scripted.Parsed(), links);
    std::vector<unsigned> lines;
    for (const auto& [at, line] : places)
        if (!InRanges(links, at))
            lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    return lines;
}

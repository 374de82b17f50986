#include "site/PageProtect.h"

#include "html/ContentPolicy.h"
#include "html/HtmlTree.h"
#include "html/MailLinks.h"
#include "html/MarkupDepth.h"
#include "html/PageCharset.h"
#include "html/PageEdits.h"
#include "html/PageScripts.h"
#include "html/ScriptedReading.h"
#include "html/TreeShape.h"
#include "i18n/Translation.h"
#include "ini/TextCodec.h"
#include "main/Coder.h"
#include "site/AddressDisguises.h"
#include "site/AddressFinder.h"
#include "site/AddressTexts.h"
#include "site/PagePrefilter.h"
#include "site/ReadableAddresses.h"

#include <QUrl>

#include <algorithm>
#include <memory>
#include <set>

namespace {

// The address where a script writes it into a double-quoted href.
QString AttributeText(const QString& text) {
    QString result = text;
    result.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    result.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return result;
}

// A path relative to the page, or the decoders' address that the user gave (checked to hold no
// quote or markup) with the decoder's name.
QByteArray ScriptSource(const QString& path) {
    return AttributeText(QString::fromLatin1(QUrl::toPercentEncoding(path, "/:@!$&()*+,;=~%"))).toLatin1();
}

// An address with a scheme, or one from the host on ("//cdn.example.net/").
bool IsAbsoluteUrl(const QString& address) {
    return address.startsWith(QLatin1String("//")) || !QUrl(address).isRelative();
}

// The decoder's tag loads the decoder from where it is meant to, whatever the page's base element.
bool LoadsFromItsPlace(const QString& source, const QString& baseHref) {
    if (baseHref.isEmpty() || IsAbsoluteUrl(source))
        return true;
    return source.startsWith(QLatin1Char('/')) && !IsAbsoluteUrl(baseHref);
}

std::function<int()> KeyDrawer(const TPageProtectOptions& options) {
    if (options.drawKey)
        return options.drawKey;
    return [] { return DrawKey(KeyGenerator()); };
}

// A script that the script form wrote for a link: it calls Decode.
bool IsScriptFragment(const GumboNode* node) {
    if (!IsHtmlElement(node, GUMBO_TAG_SCRIPT) || node->v.element.children.length == 0)
        return false;
    const GumboNode* text = ChildNode(node->v.element.children, 0);
    return text->type == GUMBO_NODE_TEXT && QByteArray(text->v.text.text).trimmed().startsWith("Decode(");
}

// Whether the link's content holds a link that the script form has protected. Such a link began
// inside this one, which the browser closed there (a link never holds another); protecting this
// one as well would put the inner link's script into its own, escaped once more with each level.
bool HoldsScriptFragment(const GumboNode* link) {
    bool found = false;
    VisitNodes(link, [&found](const GumboNode* node) {
        found = found || IsScriptFragment(node);
        return !found;
    });
    return found;
}

struct TLineNote {
    unsigned line;
    QString text;
};

// What one pass over a page noted: the attributes it dropped, and the links it left as they were.
struct TPassNotes {
    std::vector<TLineNote> dropped;
    std::vector<TLineNote> left;
};

class TPageProtector {
public:
    TPageProtector(const QByteArray& page, const TPageProtectOptions& options, TPageProtection& result,
                   TPassNotes& notes)
        : FPage(page), FOptions(options), FResult(result), FNotes(notes), FParsed(page),
          FScripted(FParsed), FCoding{options.fallback.isEmpty() ? DefaultAddressTextFallback() : options.fallback,
                                      KeyDrawer(options), IsValidUtf8(page)} {}

    void Run();

private:
    std::vector<const GumboNode*> MailLinks() const;
    // The page as a browser reads it that runs scripts.
    const TParsedHtml& Scripted() const { return FScripted.Parsed() ? *FScripted.Parsed() : FParsed; }
    // Both readings of the page, the second only when it differs.
    std::vector<const TParsedHtml*> Readings() const;
    void ProtectLink(const GumboNode* link);
    QString PlaceReason(const GumboNode* link) const;
    void RefuseForeignCharset(const QString& charset);
    QString LeftReason(const GumboNode* node) const;
    bool HoldsLinkAddress(const GumboAttribute& attribute, const QString& shown) const;
    QByteArray KeptAttributes(const GumboElement& link, const QString& shown);
    int CodeContent(const GumboNode* link, const QString& shown, TPageEdits& edits);
    bool AddScriptFragment(const GumboElement& link, const QString& coded, const TPageEdits& contentEdits);
    bool AddElement(const GumboElement& link, const QString& coded, const QByteArray& keptAttributes,
                    const TPageEdits& contentEdits);
    void DropAttribute(const GumboAttribute& attribute, TPageEdits& edits);
    void NoteDisguise(const GumboElement& link, const QString& shown);
    int CodeTextsOutsideMailLinks(TPageEdits& edits);
    void NoteForeignMailLinks();
    void AddScriptTags();
    qsizetype TagPlace(const QByteArray& tags);
    qsizetype OutsideInertElements(qsizetype at) const;
    bool KeepsTheTree(const QByteArray& tags, qsizetype at);
    void Note(unsigned line, const QString& text) { FNotes.dropped.push_back({line, text}); }
    void NoteLeft(unsigned line, const QString& reason) {
        FNotes.left.push_back({line, Translate(QStringLiteral("a mail link was left as it was: %1")).arg(reason)});
        FResult.linkLeft = true;
    }
    // Nodes of either reading point into its own bytes, at the same offsets.
    qsizetype Offset(const char* at) const {
        const TParsedHtml* scripted = FScripted.Parsed();
        const char* bytes = scripted ? scripted->Bytes().constData() : nullptr;
        return bytes && at >= bytes && at <= bytes + scripted->Bytes().size() ? scripted->Offset(at)
                                                                              : FParsed.Offset(at);
    }

    const QByteArray& FPage;
    const TPageProtectOptions& FOptions;
    TPageProtection& FResult;
    TPassNotes& FNotes;
    const TParsedHtml FParsed;
    const TScriptedReading FScripted;
    const TAddressTextCoding FCoding;
    TPageEdits FEdits;
    bool FNeedsDecodeJs = false;
    bool FNeedsZandrelJs = false;
    QByteArray FShape; // the page's tree, written out once asked for
};

std::vector<const TParsedHtml*> TPageProtector::Readings() const {
    if (FScripted.Parsed())
        return {&FParsed, FScripted.Parsed()};
    return {&FParsed};
}

// The mail links of both readings, those of the reading without scripts first, each once.
std::vector<const GumboNode*> TPageProtector::MailLinks() const {
    std::vector<const GumboNode*> links;
    std::set<qsizetype> seen;
    for (const TParsedHtml* reading : Readings())
        VisitNodes(reading->Document(), [&](const GumboNode* node) {
            if (!IsMailLink(node))
                return true;
            if (seen.insert(Offset(node->v.element.original_tag.data)).second)
                links.push_back(node);
            return false;
        });
    return links;
}

void TPageProtector::Run() {
    const std::vector<const GumboNode*> links = MailLinks();
    // A page in such a charset is refused only where there is something to protect: one without a
    // mail link or an address to code is left as it is, without a word.
    const QString foreignCharset = DeclaredForeignCharset(FParsed);
    if (!foreignCharset.isEmpty() && !links.empty())
        return RefuseForeignCharset(foreignCharset);
    if (!links.empty() && FOptions.xhtml && FOptions.form == TLinkForm::Script) {
        FResult.failure = Translate(QStringLiteral("the script form cannot work in XHTML: use --form element"));
        return;
    }
    if (!links.empty() && FOptions.form == TLinkForm::Script)
        if (const QString blocker = InlineScriptBlocker(Scripted()); !blocker.isEmpty()) {
            FResult.failure = Translate(QStringLiteral("its content security policy allows no inline script (%1), "
                                                       "which the script form needs: use --form element"))
                                  .arg(blocker);
            return;
        }
    for (const GumboNode* link : links)
        ProtectLink(link);
    NoteForeignMailLinks();
    if (FOptions.allAddresses) {
        const int coded = CodeTextsOutsideMailLinks(FEdits);
        FNeedsZandrelJs = FNeedsZandrelJs || coded > 0;
        FResult.addressTextsCoded += coded;
    } else {
        TPageEdits untouched; // counted only: what --all-addresses would code
        FResult.addressTextsLeft = CodeTextsOutsideMailLinks(untouched);
    }
    if (!foreignCharset.isEmpty() && !FEdits.IsEmpty())
        return RefuseForeignCharset(foreignCharset);
    AddScriptTags();
    if (FEdits.IsEmpty() || !FResult.failure.isEmpty())
        return;
    FResult.bytes = FEdits.Apply(FPage);
    FResult.changed = FResult.bytes != FPage;
}

void TPageProtector::RefuseForeignCharset(const QString& charset) {
    FResult.failure =
        Translate(QStringLiteral("the page is in %1, which is not ASCII-compatible and cannot be protected"))
            .arg(charset);
}

QString TPageProtector::LeftReason(const GumboNode* node) const {
    const GumboElement& link = node->v.element;
    if (!HasOwnEndTag(link))
        return Translate(QStringLiteral("it has no end tag of its own"));
    if (FOptions.form == TLinkForm::Script && HoldsScriptFragment(node))
        return Translate(QStringLiteral("it holds another mail link, and the script form cannot nest links"));
    const GumboAttribute* href = gumbo_get_attribute(&link.attributes, "href");
    if (!IsValidUtf8(QByteArrayView(href->original_value.data, qsizetype(href->original_value.length))))
        return Translate(QStringLiteral("its address is written in a charset other than UTF-8"));
    const qsizetype begin = Offset(EndOf(link.original_tag));
    const qsizetype end = Offset(link.original_end_tag.data);
    return ContentFaultText(CheckLinkContent(QString::fromLatin1(FPage.mid(begin, end - begin))).fault);
}

// Why the link cannot work where it stands once protected; empty when it can.
QString TPageProtector::PlaceReason(const GumboNode* link) const {
    if (FScripted.InNoscript(Offset(link->v.element.original_tag.data)) || HasHtmlAncestor(link, GUMBO_TAG_NOSCRIPT))
        return Translate(QStringLiteral("it is inside noscript, which only visitors without JavaScript see"));
    if (FOptions.form == TLinkForm::Script && HasHtmlAncestor(link, GUMBO_TAG_TEMPLATE))
        return Translate(QStringLiteral("it is inside a template, where the script form does not run"));
    return {};
}

void TPageProtector::ProtectLink(const GumboNode* node) {
    const GumboElement& link = node->v.element;
    QString reason = PlaceReason(node);
    if (reason.isEmpty())
        reason = LeftReason(node);
    if (reason.isEmpty()) {
        const QString target = *MailTarget(link);
        const QString shown = MailClientAddress(target);
        const bool script = FOptions.form == TLinkForm::Script;
        const QString coded = CodeWrittenAddress(script ? AttributeText(target) : target, FCoding.drawKey());
        const QByteArray kept = KeptAttributes(link, shown);
        TPageEdits contentEdits;
        const int spans = CodeContent(node, shown, contentEdits);
        if (script ? AddScriptFragment(link, coded, contentEdits) : AddElement(link, coded, kept, contentEdits)) {
            (script ? FNeedsDecodeJs : FNeedsZandrelJs) = true;
            FNeedsZandrelJs = FNeedsZandrelJs || spans > 0;
            FResult.addressTextsCoded += spans;
            ++FResult.linksProtected;
            if (spans > 0)
                NoteDisguise(link, shown);
            return;
        }
        reason = Translate(QStringLiteral("it overlaps another link"));
    }
    NoteLeft(link.start_pos.line, reason);
}

// The whole link becomes the script fragment, with its content as edited.
bool TPageProtector::AddScriptFragment(const GumboElement& link, const QString& coded, const TPageEdits& contentEdits) {
    const QByteArray content =
        contentEdits.Apply(FPage, Offset(EndOf(link.original_tag)), Offset(link.original_end_tag.data));
    return FEdits.Add(Offset(link.original_tag.data), Offset(EndOf(link.original_end_tag)),
                      AddressFragment(QString::fromLatin1(content), coded).toLatin1());
}

// The link's start tag takes the coded address in place of the href; the content stays in place.
bool TPageProtector::AddElement(const GumboElement& link, const QString& coded, const QByteArray& keptAttributes,
                                const TPageEdits& contentEdits) {
    const QByteArray startTag = "<a" + keptAttributes + " data-zandrel=\"" + coded.toLatin1() + "\">";
    if (!FEdits.Add(Offset(link.original_tag.data), Offset(EndOf(link.original_tag)), startTag))
        return false;
    FEdits.AddAll(contentEdits);
    return true;
}

bool TPageProtector::HoldsLinkAddress(const GumboAttribute& attribute, const QString& shown) const {
    const QString value = QString::fromUtf8(attribute.value);
    if (HoldsAddress(value))
        return true;
    if (!shown.contains(QLatin1Char('@')))
        return false;
    return value.contains(shown, Qt::CaseInsensitive) ||
           QUrl::fromPercentEncoding(value.toUtf8()).contains(shown, Qt::CaseInsensitive);
}

// The link's attributes as written but for its href, those that hold its address and (in the
// script form, which carries none) all others, each dropped one with a note.
QByteArray TPageProtector::KeptAttributes(const GumboElement& link, const QString& shown) {
    QByteArray kept;
    const bool script = FOptions.form == TLinkForm::Script;
    for (unsigned i = 0; i < link.attributes.length; ++i) {
        const auto* attribute = static_cast<const GumboAttribute*>(link.attributes.data[i]);
        const QString name = QString::fromUtf8(attribute->name);
        if (name == QLatin1String("href") || name == QLatin1String("data-zandrel"))
            continue;
        if (HoldsLinkAddress(*attribute, shown))
            Note(
                attribute->name_start.line,
                Translate(QStringLiteral("the %1 attribute of a mail link held an address and was dropped")).arg(name));
        else if (script)
            Note(attribute->name_start.line,
                 Translate(QStringLiteral("the %1 attribute of a mail link was dropped: the script form keeps none"))
                     .arg(name));
        else
            kept += ' ' +
                    QByteArray(attribute->original_name.data, AttributeEnd(*attribute) - attribute->original_name.data);
    }
    return kept;
}

// The link's content: its address texts coded, the attributes of its elements that hold an
// address dropped. Returns how many address texts it coded.
int TPageProtector::CodeContent(const GumboNode* link, const QString& shown, TPageEdits& edits) {
    int coded = 0;
    VisitNodes(link, [&](const GumboNode* node) {
        if (IsElementNode(node)) {
            if (node->v.element.tag_namespace != GUMBO_NAMESPACE_HTML || HoldsRawText(node))
                return false;
            const GumboVector& attributes = node->v.element.attributes;
            for (unsigned i = 0; i < attributes.length; ++i)
                if (const auto* attribute = static_cast<const GumboAttribute*>(attributes.data[i]);
                    HoldsLinkAddress(*attribute, shown))
                    DropAttribute(*attribute, edits);
            return true;
        }
        if (node->type == GUMBO_NODE_TEXT && node->v.text.original_text.length > 0) {
            const GumboStringPiece& text = node->v.text.original_text;
            coded += CodeAddressTexts(FPage, Offset(text.data), Offset(EndOf(text)), FCoding, edits, shown);
        }
        return false;
    });
    return coded;
}

// The content spelt the link's address in a disguise, which a harvester reads as well as the address.
void TPageProtector::NoteDisguise(const GumboElement& link, const QString& shown) {
    const qsizetype begin = Offset(EndOf(link.original_tag));
    const QString content = ParsedBodyText(FPage.mid(begin, Offset(link.original_end_tag.data) - begin));
    const QList<TDisguisedAddress> disguises = FindDisguisesOf(content, shown);
    if (!disguises.isEmpty())
        Note(link.start_pos.line, Translate(QStringLiteral("the text of a mail link spelt its address in a disguise "
                                                           "(\"%1\") and was coded as the address is"))
                                      .arg(content.mid(disguises.first().start, disguises.first().length)));
}

// An attribute written right after the dropped one ("a='x'b='y'") keeps a space before it, so that
// it joins neither the tag's name nor another attribute.
void TPageProtector::DropAttribute(const GumboAttribute& attribute, TPageEdits& edits) {
    qsizetype begin = Offset(attribute.original_name.data);
    while (begin > 0 && IsAsciiSpace(QLatin1Char(FPage.at(begin - 1))))
        --begin;
    const qsizetype end = Offset(AttributeEnd(attribute));
    const bool nextFollowsAtOnce =
        end < FPage.size() && FPage.at(end) != '>' && !IsAsciiSpace(QLatin1Char(FPage.at(end)));
    if (edits.Add(begin, end, nextFollowsAtOnce ? QByteArray(" ") : QByteArray()))
        Note(attribute.name_start.line,
             Translate(QStringLiteral("the %1 attribute of an element in a mail link held an address and was dropped"))
                 .arg(QString::fromUtf8(attribute.name)));
}

void TPageProtector::NoteForeignMailLinks() {
    std::set<qsizetype> seen;
    for (const TParsedHtml* reading : Readings())
        VisitNodes(reading->Document(), [&](const GumboNode* node) {
            if (!IsForeignMailLink(node))
                return true;
            if (seen.insert(Offset(node->v.element.original_tag.data)).second)
                NoteLeft(node->v.element.start_pos.line, node->v.element.tag_namespace == GUMBO_NAMESPACE_MATHML
                                                             ? Translate(QStringLiteral("it is a link of MathML"))
                                                             : Translate(QStringLiteral("it is a link of SVG")));
            return false;
        });
}

int TPageProtector::CodeTextsOutsideMailLinks(TPageEdits& edits) {
    int coded = 0;
    for (const TParsedHtml* reading : Readings())
        VisitNodes(reading->Document(), [&](const GumboNode* node) {
            if (IsElementNode(node))
                return node->v.element.tag_namespace == GUMBO_NAMESPACE_HTML && !HoldsRawText(node) &&
                       !IsMailLink(node);
            if (node->type == GUMBO_NODE_TEXT && node->v.text.original_text.length > 0) {
                const GumboStringPiece& text = node->v.text.original_text;
                coded += CodeAddressTexts(FPage, Offset(text.data), Offset(EndOf(text)), FCoding, edits);
            }
            return false;
        });
    return coded;
}

// The decoders that a browser loads are those of the reading that runs scripts.
void TPageProtector::AddScriptTags() {
    const bool hasDecodeJs = LoadsScript(Scripted(), FOptions.decodeJsSource);
    const bool hasZandrelJs = LoadsScript(Scripted(), FOptions.zandrelJsSource);
    FResult.usesDecodeJs = FNeedsDecodeJs || hasDecodeJs;
    FResult.usesZandrelJs = FNeedsZandrelJs || hasZandrelJs;
    QByteArray tags;
    if (FNeedsDecodeJs && !hasDecodeJs)
        tags += "<script src=\"" + ScriptSource(FOptions.decodeJsSource) + "\"></script>";
    if (FNeedsZandrelJs && !hasZandrelJs)
        tags += "<script src=\"" + ScriptSource(FOptions.zandrelJsSource) + "\" defer=\"defer\"></script>";
    if (tags.isEmpty() || FEdits.IsEmpty())
        return;
    if (!LoadsFromItsPlace(FNeedsDecodeJs ? FOptions.decodeJsSource : FOptions.zandrelJsSource, BaseHref(Scripted()))) {
        FResult.failure = Translate(QStringLiteral("its base element would load the decoders from elsewhere: "
                                                   "give their address with --decoder-url URL"));
        return;
    }
    const qsizetype at = TagPlace(tags);
    if (at < 0)
        FResult.failure = Translate(QStringLiteral("it has no place for the decoder's script tag that leaves the "
                                                   "rest of the page as it was"));
    else
        FEdits.Add(at, at, tags);
}

// The first of the places for the tags that lies before the first edit (the script form's
// fragments call the decoder as the page loads) and outside content that is not run, and where
// the tags leave the rest of the page's tree as it was: in the head, else before the first edit.
qsizetype TPageProtector::TagPlace(const QByteArray& tags) {
    const qsizetype first = FEdits.FirstBegin();
    for (qsizetype at : {HeadInsertionPoint(Scripted()), HeadInsertionPoint(FParsed), first}) {
        if (at < 0)
            continue;
        at = OutsideInertElements(std::min(at, first));
        if (IsHeadEndTag(FParsed, at) || KeepsTheTree(tags, at))
            return at;
    }
    return -1;
}

qsizetype TPageProtector::OutsideInertElements(qsizetype at) const {
    for (qsizetype before = -1; before != at;) {
        before = at;
        for (const TParsedHtml* reading : Readings())
            at = OutsideTemplates(*reading, OutsideNoscript(*reading, at));
    }
    return at;
}

// The page with the tags at that place parses to the same tree but for them, and each of them is a
// script that runs.
bool TPageProtector::KeepsTheTree(const QByteArray& tags, qsizetype at) {
    const QByteArray probe = FPage.left(at) + tags + FPage.mid(at);
    const TParsedHtml parsed(probe);
    const qsizetype end = at + tags.size();
    int running = 0;
    VisitNodes(parsed.Document(), [&](const GumboNode* node) {
        if (IsHtmlElement(node, GUMBO_TAG_SCRIPT) && node->v.element.original_tag.length > 0) {
            const qsizetype start = parsed.Offset(node->v.element.original_tag.data);
            if (start >= at && start < end && !HasHtmlAncestor(node, GUMBO_TAG_TEMPLATE) &&
                !HasHtmlAncestor(node, GUMBO_TAG_NOSCRIPT))
                ++running;
        }
        return true;
    });
    if (running != tags.count("<script"))
        return false;
    if (FShape.isEmpty())
        FShape = TreeShape(FParsed);
    return TreeShape(parsed, at, end) == FShape;
}

// One more pass where a page read one character per byte came out as UTF-8 (its only stray bytes
// were in the addresses coded): the next run reads it as UTF-8, so that reading's addresses are
// coded now. (A link that another closed, its end tag after that one's, gains its end tag when the
// script form rewrites the other; it is left all the same, see HoldsScriptFragment, so that a next
// pass or run would protect no more.)
TPageProtection ProtectPass(const QByteArray& page, const TPageProtectOptions& options, TPassNotes& notes) {
    TPageProtection result;
    result.bytes = page;
    TPageProtector(page, options, result, notes).Run();
    if (!result.failure.isEmpty())
        result.bytes = page;
    return result;
}

void AddPass(TPageProtection& result, const TPageProtection& next) {
    result.bytes = next.bytes;
    result.linksProtected += next.linksProtected;
    result.addressTextsCoded += next.addressTextsCoded;
    result.addressTextsLeft = next.addressTextsLeft;
    result.usesDecodeJs = result.usesDecodeJs || next.usesDecodeJs;
    result.usesZandrelJs = result.usesZandrelJs || next.usesZandrelJs;
    result.linkLeft = next.linkLeft;
}

// Each pass's dropped attributes, and the links that the last pass left, in the order of the page.
QStringList NoteLines(std::vector<TLineNote> notes) {
    std::stable_sort(notes.begin(), notes.end(),
                     [](const TLineNote& a, const TLineNote& b) { return a.line < b.line; });
    QStringList lines;
    for (const TLineNote& note : notes)
        lines += Translate(QStringLiteral("line %1: %2")).arg(QString::number(note.line), note.text);
    return lines;
}

// Where a harvester still reads an address in the page, apart from the links left with a note: the
// readings of the page may have missed it.
void NoteReadableAddresses(TPageProtection& result, bool allAddresses) {
    const std::vector<unsigned> lines = ReadableAddressLines(result.bytes, allAddresses);
    if (lines.empty())
        return;
    QStringList numbers;
    for (unsigned line : lines)
        numbers += QString::number(line);
    result.notes +=
        TranslatePlural(QStringLiteral("a mail address stays readable in the page, on line %1"),
                        QStringLiteral("mail addresses stay readable in the page, on lines %1"), lines.size())
            .arg(numbers.join(QLatin1String(", ")));
    result.linkLeft = true;
}

// Why the page is not parsed at all, or nothing.
QString Refusal(const QByteArray& page, const TPageProtectOptions& options) {
    if (page.size() > options.maxPageBytes)
        return Translate(QStringLiteral("the page is larger than %1 MB (see --max-page-size)"))
            .arg(options.maxPageBytes / (1024 * 1024));
    if (MayNestDeeperThan(page, options.maxDepth) && MarkupDepth(page, options.maxDepth) > options.maxDepth)
        return TranslatePlural(QStringLiteral("the page's markup nests deeper than %1 level (see --max-depth)"),
                               QStringLiteral("the page's markup nests deeper than %1 levels (see --max-depth)"),
                               options.maxDepth)
            .arg(options.maxDepth);
    return {};
}

TPageProtection Unchanged(const QByteArray& page, const QString& failure) {
    TPageProtection result;
    result.bytes = page;
    result.failure = failure;
    return result;
}

TPageProtection ProtectParsedPage(const QByteArray& page, const TPageProtectOptions& options) {
    std::vector<TLineNote> notes;
    TPassNotes passNotes;
    TPageProtection result = ProtectPass(page, options, passNotes);
    if (!IsValidUtf8(page) && IsValidUtf8(result.bytes)) {
        TPassNotes nextNotes;
        const TPageProtection next = ProtectPass(result.bytes, options, nextNotes);
        if (next.changed && next.failure.isEmpty()) {
            notes.insert(notes.end(), passNotes.dropped.begin(), passNotes.dropped.end());
            passNotes = nextNotes;
            AddPass(result, next);
        }
    }
    notes.insert(notes.end(), passNotes.dropped.begin(), passNotes.dropped.end());
    notes.insert(notes.end(), passNotes.left.begin(), passNotes.left.end());
    result.notes = NoteLines(std::move(notes));
    if (result.failure.isEmpty())
        NoteReadableAddresses(result, options.allAddresses);
    return result;
}

} // namespace

TPageProtection ProtectPage(const QByteArray& page, const TPageProtectOptions& options) {
    try {
        if (options.prefilter)
            if (std::optional<TPageProtection> unchanged = PrefilteredPage(page, options))
                return *std::move(unchanged);
        if (const QString charset = WideCharset(page); !charset.isEmpty())
            return Unchanged(page,
                             Translate(QStringLiteral("the page is in %1, which cannot be protected")).arg(charset));
        if (const QString refusal = Refusal(page, options); !refusal.isEmpty()) {
            // Too large or too deep to parse whole: a page that cannot need protecting is left
            // without a word, as it is when the prefilter tells it first.
            if (std::optional<TPageProtection> unchanged = PrefilteredPage(page, options))
                return *std::move(unchanged);
            return Unchanged(page, refusal);
        }
        return ProtectParsedPage(page, options);
    } catch (const TParseTooLarge& error) {
        return Unchanged(page, error.message());
    }
}

#include "site/PagePrefilter.h"

#include "html/HtmlTree.h"
#include "html/PageScripts.h"
#include "ini/TextCodec.h"
#include "site/AddressDisguises.h"
#include "site/AddressFinder.h"

#include <algorithm>
#include <cstring>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

char Folded(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// The named references that read as characters of ASCII; the list of HTML has no others (only
// these begin with an ASCII character: &nvlt; is "<" and a combining mark). The parser takes a few
// of them without their semicolon; here each is taken with or without it.
struct TNamedReference {
    const char* name;
    const char* text;
};
constexpr TNamedReference kAsciiReferences[] = {
    {"Tab", "\t"},         {"NewLine", "\n"},
    {"excl", "!"},         {"quot", "\""},
    {"QUOT", "\""},        {"num", "#"},
    {"dollar", "$"},       {"percnt", "%"},
    {"amp", "&"},          {"AMP", "&"},
    {"apos", "'"},         {"lpar", "("},
    {"rpar", ")"},         {"ast", "*"},
    {"midast", "*"},       {"plus", "+"},
    {"comma", ","},        {"period", "."},
    {"sol", "/"},          {"colon", ":"},
    {"semi", ";"},         {"lt", "<"},
    {"LT", "<"},           {"equals", "="},
    {"gt", ">"},           {"GT", ">"},
    {"quest", "?"},        {"commat", "@"},
    {"lsqb", "["},         {"lbrack", "["},
    {"bsol", "\\"},        {"rsqb", "]"},
    {"rbrack", "]"},       {"Hat", "^"},
    {"lowbar", "_"},       {"UnderBar", "_"},
    {"grave", "`"},        {"DiacriticalGrave", "`"},
    {"lcub", "{"},         {"lbrace", "{"},
    {"verbar", "|"},       {"vert", "|"},
    {"VerticalLine", "|"}, {"rcub", "}"},
    {"rbrace", "}"},       {"fjlig", "fj"},
    {"nvlt", "<\x01"},     {"nvgt", ">\x01"},
    {"bne", "=\x01"},
};

// One search for a text in a page's bytes.
class TTextScan {
public:
    TTextScan(QByteArrayView bytes, QByteArrayView text) : FBegin(bytes.data()), FEnd(bytes.data() + bytes.size()) {
        bool inText[256] = {};
        for (char c : text) {
            FText += Folded(c);
            inText[static_cast<unsigned char>(Folded(c))] = true;
        }
        for (const TNamedReference& reference : kAsciiReferences)
            for (const char* c = reference.text; *c; ++c)
                if (inText[static_cast<unsigned char>(*c)]) {
                    FReferences.push_back(&reference);
                    break;
                }
        if (FText.isEmpty())
            return;
        // A place may start the text where its first byte may read as the first character and the
        // next byte may go on with it: the second character, or an ampersand; after an ampersand,
        // the "#" of a number or the first letter of a named reference that holds the character.
        AddCased(FFirst, FText[0]);
        FFirst.push_back('&');
        if (FText.size() > 1) {
            AddCased(FSecond, FText[1]);
            FSecond.push_back('&');
        }
        FAfterAmpersand.push_back('#');
        for (const TNamedReference* reference : FReferences)
            if (std::strchr(reference->text, FText[0]))
                FAfterAmpersand.push_back(reference->name[0]);
#ifdef __SSE2__
        for (char c : FFirst)
            FFirstBlocks.push_back({_mm_set1_epi8(c)});
        if (!FSecond.isEmpty())
            for (const QByteArray& bytes : {FSecond, FAfterAmpersand})
                for (char c : bytes)
                    FSecondBlocks.push_back({_mm_set1_epi8(c)});
#endif
    }

    // Where the first place that may read as the text ends, from `from` on; null when there is none.
    const char* FindFrom(const char* from) const {
        if (FText.isEmpty())
            return from;
        for (const char* p = from; p < FEnd; ++p) {
            p = NextStart(p);
            if (!p)
                return nullptr;
            if (const char* end = *p == '&' ? FromReference(p, 0, true) : From(p, 0))
                return end;
        }
        return nullptr;
    }

    // Where the last place that may read as the text ends; null when there is none.
    const char* FindLast() const {
        const char* last = nullptr;
        for (const char* p = FBegin; p < FEnd; ++p) {
            p = NextStart(p);
            if (!p)
                break;
            if (const char* end = *p == '&' ? FromReference(p, 0, true) : From(p, 0))
                last = std::max(last, end);
        }
        return last;
    }

    const char* Begin() const {
        return FBegin;
    }

private:
    static void AddCased(QByteArray& bytes, char c) {
        bytes.push_back(c);
        if (c >= 'a' && c <= 'z')
            bytes.push_back(char(c - 'a' + 'A'));
    }

    bool MayStart(const char* p) const {
        if (!FFirst.contains(*p))
            return false;
        if (p + 1 == FEnd)
            return true;
        if (*p == '&' && FText[0] != '&')
            return FAfterAmpersand.contains(p[1]);
        return FSecond.isEmpty() || FSecond.contains(p[1]) || (*p == '&' && FAfterAmpersand.contains(p[1]));
    }

#ifdef __SSE2__
    // A byte sixteen times.
    struct TByteBlock {
        __m128i bytes;
    };

    static __m128i Among(__m128i block, const std::vector<TByteBlock>& bytes) {
        __m128i found = _mm_setzero_si128();
        for (const TByteBlock& c : bytes)
            found = _mm_or_si128(found, _mm_cmpeq_epi8(block, c.bytes));
        return found;
    }
#endif

    // The next place from p on that may start the text; null when there is none.
    const char* NextStart(const char* p) const {
#ifdef __SSE2__
        // Sixteen places at a time: those whose first byte may start the text and whose second
        // may go on with it (the exact test follows).
        while (FEnd - p >= 17) {
            const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
            __m128i may = Among(first, FFirstBlocks);
            if (!FSecondBlocks.empty())
                may = _mm_and_si128(may, Among(second, FSecondBlocks));
            if (const int bits = _mm_movemask_epi8(may)) {
                for (int lane = 0; lane < 16; ++lane)
                    if ((bits >> lane & 1) && MayStart(p + lane))
                        return p + lane;
            }
            p += 16;
        }
#endif
        for (; p < FEnd; ++p)
            if (MayStart(p))
                return p;
        return nullptr;
    }

    // The text from index `at` on read at p; returns where it ends.
    const char* From(const char* p, qsizetype at) const {
        while (at < FText.size()) {
            if (p == FEnd)
                return nullptr;
            if (*p == '&')
                return FromReference(p, at, false);
            if (Folded(*p) != FText[at])
                return nullptr;
            ++p;
            ++at;
        }
        return p;
    }

    // At an ampersand: the text from `at` on, read as a character reference or a plain "&". The
    // first character of the text may also lie inside what a named reference reads as.
    const char* FromReference(const char* p, qsizetype at, bool first) const {
        if (FText[at] == '&')
            if (const char* end = From(p + 1, at + 1))
                return end;
        if (const char* end = FromNumericReference(p, at))
            return end;
        for (const TNamedReference* reference : FReferences) {
            const size_t length = std::strlen(reference->name);
            if (size_t(FEnd - p - 1) < length || std::memcmp(p + 1, reference->name, length) != 0)
                continue;
            const char* after = p + 1 + length;
            if (after < FEnd && *after == ';')
                ++after;
            const QByteArrayView read(reference->text);
            for (qsizetype offset = 0; offset < (first ? read.size() : 1); ++offset)
                if (const char* end = FromRead(read.sliced(offset), after, at))
                    return end;
        }
        return nullptr;
    }

    // What a reference reads as, then the rest of the text after it.
    const char* FromRead(QByteArrayView read, const char* after, qsizetype at) const {
        for (char c : read) {
            if (at == FText.size())
                return after;
            if (Folded(c) != FText[at])
                return nullptr;
            ++at;
        }
        return From(after, at);
    }

    // &#109; &#x6D; &#0000109; with or without the semicolon. A number past the last code point
    // may read as any character (the parser's sum may wrap around).
    const char* FromNumericReference(const char* p, qsizetype at) const {
        const char* q = p + 1;
        if (q == FEnd || *q != '#')
            return nullptr;
        ++q;
        const bool hex = q < FEnd && (*q == 'x' || *q == 'X');
        if (hex)
            ++q;
        const char* digits = q;
        unsigned value = 0;
        bool huge = false;
        for (; q < FEnd; ++q) {
            int digit;
            if (*q >= '0' && *q <= '9')
                digit = *q - '0';
            else if (hex && Folded(*q) >= 'a' && Folded(*q) <= 'f')
                digit = Folded(*q) - 'a' + 10;
            else
                break;
            if (!huge)
                value = value * (hex ? 16 : 10) + unsigned(digit);
            huge = huge || value > 0x10FFFF;
        }
        if (q == digits)
            return nullptr;
        if (q < FEnd && *q == ';')
            ++q;
        if (!huge && (value == 0 || value >= 0x80 || Folded(char(value)) != FText[at]))
            return nullptr;
        return From(q, at + 1);
    }

    const char* FBegin;
    const char* FEnd;
    QByteArray FText;
    std::vector<const TNamedReference*> FReferences; // those that read as a character of the text
    QByteArray FFirst;                               // the bytes where the text may start
    QByteArray FSecond;                              // those that may follow them
    QByteArray FAfterAmpersand;                      // those that may follow an ampersand there
#ifdef __SSE2__
    std::vector<TByteBlock> FFirstBlocks;  // each byte of FFirst
    std::vector<TByteBlock> FSecondBlocks; // each of FSecond and FAfterAmpersand; empty without FSecond
#endif
};

// The same test as ProtectPage's: a byte order mark of UTF-16, or a NUL among the first bytes.
bool MayBeUtf16(const QByteArray& page) {
    return page.startsWith("\xFF\xFE") || page.startsWith("\xFE\xFF") ||
           std::memchr(page.constData(), 0, size_t(std::min<qsizetype>(page.size(), 1024))) != nullptr;
}

// The decoder's file name as a script tag's path ends in it; empty when it is not plain ASCII.
QByteArray DecoderName(const QString& source) {
    const QString name = source.section(QLatin1Char('/'), -1);
    for (QChar c : name)
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7F || c == QLatin1Char('>'))
            return {};
    return name.toLatin1();
}

// Where the last place that may name the decoder ends in the page; -1 for none.
qsizetype LastNamed(const QByteArray& page, const QByteArray& name) {
    const TTextScan scan(page, name);
    const char* end = scan.FindLast();
    return end ? qsizetype(end - page.constData()) : -1;
}

bool IsAsciiAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool MayEndLocalPart(char c) {
    return IsAsciiAlnum(c) || uchar(c) >= 0x80 || std::strchr("!#$%&'*+-/=?^_`{|}~.\";", c) != nullptr;
}

bool MayStartDomain(char c) {
    return IsAsciiAlnum(c) || uchar(c) >= 0x80 || c == '&' || c == '[';
}

// No address holds these outside a quoted name: a text's address lies inside a run of other bytes.
bool EndsRun(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '<' || c == '>' || c == '"';
}

constexpr qsizetype LongestRun = 1024;

// Whether the address finder may see an address at the "@" at: in the run of bytes around it, told
// with its character references decoded; a quoted name before it, a byte of a charset other than
// UTF-8 or a long run is taken as one.
bool MayBeAddressAt(const QByteArray& page, qsizetype at) {
    if (at == 0 || at + 1 == page.size() || !MayEndLocalPart(page.at(at - 1)) || !MayStartDomain(page.at(at + 1)))
        return false;
    if (page.at(at - 1) == '"')
        return true;
    qsizetype begin = at;
    qsizetype end = at + 1;
    while (begin > 0 && !EndsRun(page.at(begin - 1)) && at - begin < LongestRun)
        --begin;
    while (end < page.size() && !EndsRun(page.at(end)) && end - at < LongestRun)
        ++end;
    if (at - begin >= LongestRun || end - at >= LongestRun)
        return true;
    const QByteArray run = page.mid(begin, end - begin);
    if (run.contains('\0') || !IsValidUtf8(run))
        return true;
    return !FindAddresses(run.contains('&') ? ParsedBodyText(run) : QString::fromUtf8(run)).isEmpty();
}

} // namespace

bool MayHoldAddressText(const QByteArray& page) {
    for (qsizetype at = page.indexOf('@'); at >= 0; at = page.indexOf('@', at + 1))
        if (MayBeAddressAt(page, at))
            return true;
    // An "@" written as a character reference.
    if (!MayHoldText(page, "@"))
        return false;
    QByteArray withoutPlain = page;
    return MayHoldText(withoutPlain.replace('@', ' '), "@");
}

bool MayHoldText(QByteArrayView bytes, QByteArrayView text) {
    const TTextScan scan(bytes, text);
    return scan.FindFrom(scan.Begin()) != nullptr;
}

std::optional<TPageProtection> PrefilteredPage(const QByteArray& page, const TPageProtectOptions& options) {
    // A mail link's href reads "mailto:" after its character references are decoded; an address text
    // holds an "@", and is coded, or counted as left readable; with --all-addresses, one
    // percent-escaped or spelt in a disguise is left, with a note.
    if (MayBeUtf16(page) || MayHoldText(page, "mailto:") || MayHoldAddressText(page) ||
        (options.allAddresses && (MayHoldText(page, "@") || MayHoldText(page, "%40"))))
        return std::nullopt;
    if (options.allAddresses &&
        !FindDisguisedAddresses(IsValidUtf8(page) ? QString::fromUtf8(page) : QString::fromLatin1(page)).isEmpty())
        return std::nullopt;
    const QByteArray decodeJs = DecoderName(options.decodeJsSource);
    const QByteArray zandrelJs = DecoderName(options.zandrelJsSource);
    if (decodeJs.isEmpty() || zandrelJs.isEmpty())
        return std::nullopt;
    TPageProtection result;
    result.bytes = page;
    const qsizetype decodeJsEnd = LastNamed(page, decodeJs);
    const qsizetype zandrelJsEnd = LastNamed(page, zandrelJs);
    if (decodeJsEnd < 0 && zandrelJsEnd < 0)
        return result;
    // The script tags that may load a decoder are read in the page up to the end of the tag of the
    // last one: the parser has made its elements by then, and what follows takes none away but a
    // frameset, which drops the body.
    if (MayHoldText(page, "<frameset"))
        return std::nullopt;
    const qsizetype close = page.indexOf('>', std::max(decodeJsEnd, zandrelJsEnd));
    if (close < 0)
        return std::nullopt;
    const QByteArray head = QByteArray::fromRawData(page.constData(), close + 1);
    const TParsedHtml parsed(head);
    result.usesDecodeJs = decodeJsEnd >= 0;
    result.usesZandrelJs = zandrelJsEnd >= 0;
    if ((result.usesDecodeJs && !LoadsScript(parsed, options.decodeJsSource)) ||
        (result.usesZandrelJs && !LoadsScript(parsed, options.zandrelJsSource)))
        return std::nullopt;
    return result;
}

#include "site/AddressTexts.h"

#include "site/PagePrefilter.h"

#include "html/HtmlTree.h"
#include "html/TextRuns.h"
#include "main/Coder.h"
#include "site/AddressDisguises.h"
#include "site/AddressFinder.h"

#include <algorithm>

namespace {

QByteArray CodedSpan(const QString& address, const TAddressTextCoding& coding) {
    return AsciiHtml(AddressTextFragment(CodeAddress(address, coding.drawKey()), coding.fallback));
}

// Text written anew between coded addresses. An "@" or a quote stays a reference: beside the bytes
// around the word it could make an address that was not there before (a quote may open or close a
// quoted local part).
QByteArray EscapedText(const QString& text) {
    QString escaped = text;
    escaped.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    escaped.replace(QLatin1Char('@'), QLatin1String("&#64;"));
    escaped.replace(QLatin1Char('"'), QLatin1String("&#34;"));
    escaped.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    escaped.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return AsciiHtml(escaped);
}

// The addresses of the text, and where it spells the link's own address in a disguise
// ("jo at example dot org"), in their order.
QList<TFoundAddress> AddressesAndDisguises(const QString& text, const QString& linkAddress) {
    QList<TFoundAddress> found = FindAddresses(text, linkAddress);
    for (const TDisguisedAddress& disguise : FindDisguisesOf(text, linkAddress)) {
        const bool covered = std::any_of(found.begin(), found.end(), [&](const TFoundAddress& a) {
            return a.start < disguise.start + disguise.length && disguise.start < a.start + a.length;
        });
        if (!covered)
            found.append({disguise.start, disguise.length});
    }
    std::sort(found.begin(), found.end(),
              [](const TFoundAddress& a, const TFoundAddress& b) { return a.start < b.start; });
    return found;
}

struct ByteRange {
    qsizetype begin;
    qsizetype end;
};

QList<ByteRange> CodeUtf8Addresses(const QByteArray& raw, qsizetype base, const TAddressTextCoding& coding,
                                   const QString& linkAddress, TPageEdits& edits) {
    const QString text = QString::fromUtf8(raw);
    QList<ByteRange> ranges;
    qsizetype scanned = 0, byte = 0;
    for (const TFoundAddress& found : AddressesAndDisguises(text, linkAddress)) {
        const QString address = text.mid(found.start, found.length);
        byte += text.mid(scanned, found.start - scanned).toUtf8().size();
        const qsizetype size = address.toUtf8().size();
        if (edits.Add(base + byte, base + byte + size, CodedSpan(address, coding)))
            ranges.append({byte, byte + size});
        byte += size;
        scanned = found.start + found.length;
    }
    return ranges;
}

// One character per byte, for a page that is not UTF-8 (the same for each of its texts, so that
// a second run reads them alike): the address coded as Latin-1, which most such pages are.
QList<ByteRange> CodeByteAddresses(const QByteArray& raw, qsizetype base, const TAddressTextCoding& coding,
                                   const QString& linkAddress, TPageEdits& edits) {
    QList<ByteRange> ranges;
    for (const TFoundAddress& found : AddressesAndDisguises(QString::fromLatin1(raw), linkAddress)) {
        const QString address = QString::fromLatin1(raw.mid(found.start, found.length));
        if (edits.Add(base + found.start, base + found.start + found.length, CodedSpan(address, coding)))
            ranges.append({found.start, found.start + found.length});
    }
    return ranges;
}

// The addresses written plainly, as byte ranges relative to the text.
QList<ByteRange> CodePlainAddresses(const QByteArray& raw, qsizetype base, const TAddressTextCoding& coding,
                                    const QString& linkAddress, TPageEdits& edits) {
    return coding.utf8Page ? CodeUtf8Addresses(raw, base, coding, linkAddress, edits)
                           : CodeByteAddresses(raw, base, coding, linkAddress, edits);
}

bool EndsWord(char c) {
    return uchar(c) <= 0x20 || uchar(c) >= 0x7F || c == '<';
}

// Decoded text that stands at page[at, at + size): its addresses coded, everything else escaped
// again. Returns how many it coded.
int CodeDecodedText(const QString& text, qsizetype at, qsizetype size, const TAddressTextCoding& coding,
                    const QString& linkAddress, TPageEdits& edits) {
    const QList<TFoundAddress> found = AddressesAndDisguises(text, linkAddress);
    if (found.isEmpty())
        return 0;
    QByteArray written;
    qsizetype done = 0;
    for (const TFoundAddress& address : found) {
        written += EscapedText(text.mid(done, address.start - done));
        written += CodedSpan(text.mid(address.start, address.length), coding);
        done = address.start + address.length;
    }
    written += EscapedText(text.mid(done));
    return edits.Add(at, at + size, written) ? int(found.size()) : 0;
}

// A word of ASCII characters with character references in it, decoded; its addresses coded and
// everything else escaped again.
int CodeHiddenAddresses(const QByteArray& word, qsizetype at, const TAddressTextCoding& coding,
                        const QString& linkAddress, TPageEdits& edits) {
    // Outside a link only an address is looked for, and no address is without its "@" (the
    // prefilter's reading of the references tells without a parse).
    if (linkAddress.isEmpty() && !MayHoldText(word, "@"))
        return 0;
    return CodeDecodedText(ParsedBodyText(word), at, word.size(), coding, linkAddress, edits);
}

// A disguise of the link's address that character references spell across words
// ("jo&#32;&#91;at&#93; example.org"): the whole run written anew.
int CodeDisguisedRun(const QByteArray& raw, qsizetype base, const TAddressTextCoding& coding,
                     const QString& linkAddress, TPageEdits& edits) {
    if (linkAddress.isEmpty() || !raw.contains('&') || !coding.utf8Page)
        return -1;
    const QString text = ParsedBodyText(raw);
    if (FindDisguisesOf(text, linkAddress).isEmpty() || !FindDisguisesOf(QString::fromUtf8(raw), linkAddress).isEmpty())
        return -1;
    return CodeDecodedText(text, base, raw.size(), coding, linkAddress, edits);
}

int CodeWordsBetween(const QByteArray& raw, qsizetype from, qsizetype to, qsizetype base,
                     const TAddressTextCoding& coding, const QString& linkAddress, TPageEdits& edits) {
    int coded = 0;
    qsizetype i = from;
    while (i < to) {
        while (i < to && EndsWord(raw[i]))
            ++i;
        const qsizetype start = i;
        while (i < to && !EndsWord(raw[i]))
            ++i;
        const QByteArray word = raw.mid(start, i - start);
        if (word.contains('&'))
            coded += CodeHiddenAddresses(word, base + start, coding, linkAddress, edits);
    }
    return coded;
}

// Text without markup written at page[base, base + raw.size()).
int CodeRun(const QByteArray& raw, qsizetype base, const TAddressTextCoding& coding, const QString& linkAddress,
            TPageEdits& edits) {
    if (const int disguised = CodeDisguisedRun(raw, base, coding, linkAddress, edits); disguised >= 0)
        return disguised;
    const QList<ByteRange> plain = CodePlainAddresses(raw, base, coding, linkAddress, edits);
    int coded = int(plain.size());
    if (!raw.contains('&'))
        return coded;
    qsizetype from = 0;
    for (const ByteRange& range : plain) {
        coded += CodeWordsBetween(raw, from, range.begin, base, coding, linkAddress, edits);
        from = range.end;
    }
    return coded + CodeWordsBetween(raw, from, raw.size(), base, coding, linkAddress, edits);
}

} // namespace

QByteArray AsciiHtml(const QString& html) {
    QByteArray result;
    result.reserve(html.size());
    for (char32_t c : html.toUcs4()) {
        if (c < 0x80)
            result += char(c);
        else
            result += "&#" + QByteArray::number(uint(c)) + ';';
    }
    return result;
}

int CodeAddressTexts(const QByteArray& page, qsizetype begin, qsizetype end, const TAddressTextCoding& coding,
                     TPageEdits& edits, const QString& linkAddress) {
    const QByteArray source = page.mid(begin, end - begin);
    if (!source.contains('@') && !source.contains('&') && linkAddress.isEmpty())
        return 0;
    int coded = 0;
    for (const TTextRun& run : TextRunsOf(source))
        coded += CodeRun(source.mid(run.begin, run.end - run.begin), begin + run.begin, coding, linkAddress, edits);
    return coded;
}

#include "site/AddressTexts.h"

#include "html/HtmlTree.h"
#include "html/TextRuns.h"
#include "main/Coder.h"
#include "site/AddressFinder.h"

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

struct ByteRange {
    qsizetype begin;
    qsizetype end;
};

QList<ByteRange> CodeUtf8Addresses(const QByteArray& raw, qsizetype base, const TAddressTextCoding& coding,
                                   const QString& linkAddress, TPageEdits& edits) {
    const QString text = QString::fromUtf8(raw);
    QList<ByteRange> ranges;
    qsizetype scanned = 0, byte = 0;
    for (const TFoundAddress& found : FindAddresses(text, linkAddress)) {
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
    for (const TFoundAddress& found : FindAddresses(QString::fromLatin1(raw), linkAddress)) {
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

// A word of ASCII characters with character references in it, decoded; its addresses coded and
// everything else escaped again.
int CodeHiddenAddresses(const QByteArray& word, qsizetype at, const TAddressTextCoding& coding,
                        const QString& linkAddress, TPageEdits& edits) {
    const QString text = ParsedBodyText(word);
    const QList<TFoundAddress> found = FindAddresses(text, linkAddress);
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
    return edits.Add(at, at + word.size(), written) ? int(found.size()) : 0;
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
    if (!source.contains('@') && !source.contains('&'))
        return 0;
    int coded = 0;
    for (const TTextRun& run : TextRunsOf(source))
        coded += CodeRun(source.mid(run.begin, run.end - run.begin), begin + run.begin, coding, linkAddress, edits);
    return coded;
}

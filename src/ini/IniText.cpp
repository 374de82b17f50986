// A UTF-16 file is converted unit by unit: a surrogate without its partner, and an odd byte at the
// end, become U+FFFD in the text, while its bytes stay as they were for the write-back.
#include "ini/IniText.h"

#include <algorithm>

namespace {

// Takes a code point that is no surrogate: convertUtf16 joins or replaces those first, so the text
// it builds is valid UTF-8. U+00FC, for one, gives 0xC3 (0xC0 | 3) and 0xBC (0x80 | 0x3C).
void AppendUtf8(QByteArray& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Copies units as they stand, so a surrogate pair needs no special care here.
void AppendUtf16(QByteArray& out, const QString& text, bool bigEndian) {
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        const char high = char(u >> 8), low = char(u & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    }
}

bool IsHighSurrogate(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}

bool IsLowSurrogate(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

bool IsAscii(QByteArrayView bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Whether more of the lines beyond ASCII are Windows-1252 (not valid UTF-8) than UTF-8.
bool MostlyWindows1252(QByteArrayView text) {
    qsizetype windows = 0, utf8 = 0;
    for (qsizetype pos = 0; pos < text.size();) {
        qsizetype end = pos;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        const QByteArrayView line = text.sliced(pos, end - pos);
        // ASCII lines count for neither side, and so does the empty stretch between CR and LF. A
        // tie goes to UTF-8.
        if (!IsAscii(line))
            ++(IsValidUtf8(line) ? utf8 : windows);
        pos = end + 1;
    }
    return windows > utf8;
}

} // namespace

IniText::IniText(QByteArray bytes) : FBytes(std::move(bytes)) {
    if (FBytes.startsWith("\xEF\xBB\xBF")) {
        FEncoding = TextEncoding::Utf8Bom;
        FMarkSize = 3;
    } else if (FBytes.startsWith("\xFF\xFE")) {
        FEncoding = TextEncoding::Utf16LeBom;
        FMarkSize = 2;
    } else if (FBytes.startsWith("\xFE\xFF")) {
        FEncoding = TextEncoding::Utf16BeBom;
        FMarkSize = 2;
    }
    if (FEncoding == TextEncoding::Utf16LeBom || FEncoding == TextEncoding::Utf16BeBom) {
        convertUtf16(FEncoding == TextEncoding::Utf16BeBom);
        FText = FConverted;
        return;
    }
    FText = QByteArrayView(FBytes).sliced(FMarkSize);
    // One bad sequence anywhere makes every line be judged by itself. Converted UTF-16 text
    // returns before this, being valid UTF-8 by construction.
    FCheckEachLine = !IsValidUtf8(FText);
}

void IniText::convertUtf16(bool bigEndian) {
    const auto* p = reinterpret_cast<const unsigned char*>(FBytes.constData());
    const qsizetype size = FBytes.size();
    auto unitAt = [&](qsizetype i) { return char16_t(bigEndian ? (p[i] << 8 | p[i + 1]) : (p[i + 1] << 8 | p[i])); };
    FConverted.reserve(size);
    // The two tables run in parallel: a line start in the converted text, and the byte of the file
    // where that line begins. The first line begins right after the mark.
    FLineText.push_back(0);
    FLineBytes.push_back(FMarkSize);
    qsizetype i = FMarkSize;
    while (i + 1 < size) {
        char16_t unit = unitAt(i);
        i += 2;
        char32_t c = unit;
        if (IsHighSurrogate(unit) && i + 1 < size && IsLowSurrogate(unitAt(i))) {
            // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            c = 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (unitAt(i) - 0xDC00);
            i += 2;
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            c = 0xFFFD;
        }
        AppendUtf8(FConverted, c);
        // CR and LF each end a line here, so CR LF makes two entries and a line start is found
        // whichever line end the file uses.
        if (c == '\n' || c == '\r') {
            FLineText.push_back(FConverted.size());
            FLineBytes.push_back(i);
        }
    }
    if (i < size)
        AppendUtf8(FConverted, 0xFFFD);
    // The closing entry maps the end of the text to the end of the file, which takes in an odd
    // last byte. After a final line break it repeats the entry before it, harmlessly, as both hold
    // the same offsets.
    FLineText.push_back(FConverted.size());
    FLineBytes.push_back(size);
}

// For UTF-16 the offset must be a line start or the end of the text; one inside a line would give
// the start of the next. With the mark and "a", LF in UTF-16, text offset 2 maps to byte 6.
// Otherwise the tables are empty and the text is the file's bytes after the mark.
qsizetype IniText::byteOffset(qsizetype textOffset) const {
    if (FLineText.empty())
        return FMarkSize + textOffset;
    const auto it = std::lower_bound(FLineText.begin(), FLineText.end(), textOffset);
    return FLineBytes[size_t(it - FLineText.begin())];
}

QByteArrayView IniText::bytesOf(qsizetype from, qsizetype to) const {
    const qsizetype begin = byteOffset(from);
    return QByteArrayView(FBytes).sliced(begin, byteOffset(to) - begin);
}

void IniText::appendLine(QByteArray& out, const QString& line) const {
    switch (FEncoding) {
    case TextEncoding::Utf16LeBom:
    case TextEncoding::Utf16BeBom:
        AppendUtf16(out, line + QStringLiteral("\r\n"), FEncoding == TextEncoding::Utf16BeBom);
        return;
    default:
        if (writesWindows1252()) {
            // A line that would read as UTF-8 ("Ã¼" is the UTF-8 of "ü") goes in UTF-8 itself.
            const std::optional<QByteArray> bytes = EncodeWindows1252(line);
            // Lines with a character that Windows-1252 lacks also fall through to UTF-8. Mixing
            // the two is possible because such a file is decoded line by line.
            if (bytes && (IsAscii(*bytes) || !IsValidUtf8(*bytes))) {
                out += *bytes;
                out += "\r\n";
                return;
            }
        }
        out += line.toUtf8();
        out += "\r\n";
    }
}

bool IniText::writesWindows1252() const {
    // Worked out at the first written line and then kept, since it scans the whole text.
    if (!FWritesWindows1252)
        FWritesWindows1252 = FEncoding == TextEncoding::Utf8 && FCheckEachLine && MostlyWindows1252(FText);
    return *FWritesWindows1252;
}

void IniText::appendLineBreak(QByteArray& out) const {
    if (FEncoding == TextEncoding::Utf16LeBom || FEncoding == TextEncoding::Utf16BeBom) {
        const bool bigEndian = FEncoding == TextEncoding::Utf16BeBom;
        // A break added after an odd byte would be split across units and not read as a break.
        // With 5 bytes, mark included, the last is dropped and U+FFFD takes its place, giving 6
        // before the break.
        if ((out.size() - FMarkSize) % 2 != 0) { // the odd byte at the end, written as it reads
            out.chop(1);
            AppendUtf16(out, QString(QChar(QChar::ReplacementCharacter)), bigEndian);
        }
        AppendUtf16(out, QStringLiteral("\r\n"), bigEndian);
        return;
    }
    out += "\r\n";
}

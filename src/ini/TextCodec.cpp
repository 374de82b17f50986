// Text files come with a byte-order mark (UTF-8, UTF-16 LE or BE) or without one. Without a mark a file
// is UTF-8 when its bytes are valid UTF-8, else Windows-1252 (an 8-bit file brought from Windows).
// UTF-16 is decoded code unit by code unit without validation, so that an unchanged text written
// back gives the same bytes even around unpaired surrogates.
#include "ini/TextCodec.h"

#include <QStringDecoder>
#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

const QByteArray Utf8Mark("\xEF\xBB\xBF", 3);
const QByteArray Utf16LeMark("\xFF\xFE", 2);
const QByteArray Utf16BeMark("\xFE\xFF", 2);

// Windows-1252 at 0x80-0x9F; the five unassigned bytes keep their C1 control code, as Windows maps them.
const char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool IsAsciiWord(const unsigned char* p) {
    quint64 word;
    std::memcpy(&word, p, sizeof word);
    return (word & 0x8080808080808080ULL) == 0;
}

// A trailing odd byte becomes a replacement character.
QString DecodeUtf16(const QByteArray& bytes, qsizetype from, bool bigEndian) {
    const qsizetype units = (bytes.size() - from) / 2;
    const bool odd = (bytes.size() - from) % 2 != 0;
    QString text(units + (odd ? 1 : 0), Qt::Uninitialized);
    QChar* out = text.data();
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData()) + from;
    for (qsizetype i = 0; i < units; ++i) {
        const unsigned first = p[2 * i], second = p[2 * i + 1];
        out[i] = QChar(static_cast<char16_t>(bigEndian ? (first << 8 | second) : (second << 8 | first)));
    }
    if (odd)
        out[units] = QChar(QChar::ReplacementCharacter);
    return text;
}

QByteArray EncodeUtf16(const QString& text, bool bigEndian) {
    QByteArray bytes(bigEndian ? Utf16BeMark : Utf16LeMark);
    bytes.reserve(2 + 2 * text.size());
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
        bytes.append(bigEndian ? high : low);
        bytes.append(bigEndian ? low : high);
    }
    return bytes;
}

// UTF-8 to text, keeping a U+FEFF at the start (QString::fromUtf8 would drop it, and the text
// would no longer write back to the same bytes). Stateless: a sequence cut off at the end of the
// file becomes a replacement character instead of vanishing.
QString DecodeUtf8(const char* data, qsizetype size) {
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    return decoder(QByteArrayView(data, size));
}

} // namespace

bool IsValidUtf8(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        if (i + 8 <= n && IsAsciiWord(p + i)) {
            i += 8;
            continue;
        }
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int follow = 0;
        unsigned char lo = 0x80, hi = 0xBF; // allowed range of the first continuation byte
        if (c >= 0xC2 && c <= 0xDF) {
            follow = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            follow = 2;
            if (c == 0xE0)
                lo = 0xA0;
            else if (c == 0xED)
                hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            follow = 3;
            if (c == 0xF0)
                lo = 0x90;
            else if (c == 0xF4)
                hi = 0x8F;
        } else {
            return false;
        }
        if (n - i <= follow)
            return false;
        if (p[i + 1] < lo || p[i + 1] > hi)
            return false;
        for (int k = 2; k <= follow; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
        }
        i += follow + 1;
    }
    return true;
}

QString DecodeWindows1252(QByteArrayView bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        out[i] = (c >= 0x80 && c <= 0x9F) ? QChar(Cp1252High[c - 0x80]) : QChar(c);
    }
    return text;
}

std::optional<QByteArray> EncodeWindows1252(const QString& text) {
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            bytes[i] = char(u);
            continue;
        }
        const char16_t* const end = std::end(Cp1252High);
        const char16_t* const found = std::find(std::begin(Cp1252High), end, u);
        if (found == end)
            return std::nullopt;
        bytes[i] = char(0x80 + (found - std::begin(Cp1252High)));
    }
    return bytes;
}

DecodedText DecodeText(const QByteArray& bytes) {
    if (bytes.startsWith(Utf8Mark))
        return {DecodeUtf8(bytes.constData() + 3, bytes.size() - 3), TextEncoding::Utf8Bom};
    if (bytes.startsWith(Utf16LeMark))
        return {DecodeUtf16(bytes, 2, false), TextEncoding::Utf16LeBom};
    if (bytes.startsWith(Utf16BeMark))
        return {DecodeUtf16(bytes, 2, true), TextEncoding::Utf16BeBom};
    if (IsValidUtf8(bytes))
        return {DecodeUtf8(bytes.constData(), bytes.size()), TextEncoding::Utf8};
    return {DecodeWindows1252(bytes), TextEncoding::Windows1252};
}

QByteArray EncodeText(const QString& text, TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8Bom:
        return Utf8Mark + text.toUtf8();
    case TextEncoding::Utf16LeBom:
        return EncodeUtf16(text, false);
    case TextEncoding::Utf16BeBom:
        return EncodeUtf16(text, true);
    case TextEncoding::Utf8:
    case TextEncoding::Windows1252:
        break;
    }
    return text.toUtf8();
}

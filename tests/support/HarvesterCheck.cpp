/*
 * Searches a page source for mail addresses in the way a harvester would. The source is read five
 * ways: as written, with one kind of escape decoded for each of three kinds, and with all kinds
 * decoded repeatedly. Each reading is searched twice, the second time with spelt-out "at" and
 * "dot" turned back into signs. All matches go into one set, which removes repeats before the list
 * is sorted.
 */
#include "support/HarvesterCheck.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace {

// Zero, surrogates and values above 0x10FFFF become U+FFFD. So does a number too large for
// toUInt(), which returns 0 for it.
QString CodePointText(uint code) {
    const bool valid = code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    const char32_t unit = valid ? char32_t(code) : char32_t(0xFFFD);
    return QString::fromUcs4(&unit, 1);
}

const QHash<QString, QString>& NamedReferences() {
    static const QHash<QString, QString> names = {{"commat", "@"}, {"period", "."}, {"amp", "&"},  {"quot", "\""},
                                                  {"apos", "'"},   {"lt", "<"},     {"gt", ">"},   {"nbsp", " "},
                                                  {"colon", ":"},  {"sol", "/"},    {"num", "#"},  {"percnt", "%"},
                                                  {"plus", "+"},   {"hyphen", "-"}, {"dash", "-"}, {"lowbar", "_"},
                                                  {"equals", "="}, {"quest", "?"},  {"excl", "!"}, {"copy", "\u00A9"}};
    return names;
}

// Numeric references with or without the closing ";", named ones from a small table.
QString DecodeHtmlReferences(const QString& text) {
    // The optional ";" lets "&#46com" decode to ".com": the decimal branch takes 46 and stops at
    // the "c". An unknown name is put back as it was, with its "&" and ";".
    static const QRegularExpression reference(QStringLiteral("&(#[xX][0-9a-fA-F]+|#[0-9]+|[A-Za-z][A-Za-z0-9]*);?"));
    QString result;
    qsizetype done = 0;
    for (const QRegularExpressionMatch& m : reference.globalMatch(text)) {
        const QString body = m.captured(1);
        QString decoded;
        if (body.startsWith(QLatin1String("#x"), Qt::CaseInsensitive))
            decoded = CodePointText(body.mid(2).toUInt(nullptr, 16));
        else if (body.startsWith(QLatin1Char('#')))
            decoded = CodePointText(body.mid(1).toUInt());
        else
            decoded = NamedReferences().value(body, m.captured());
        result += text.mid(done, m.capturedStart() - done) + decoded;
        done = m.capturedEnd();
    }
    return result + text.mid(done);
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "%XX" as bytes of UTF-8; a "%" without two hex digits stays.
QString DecodePercentEscapes(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    QByteArray result;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Both digits must lie inside the text, so a "%4" at the end is copied unchanged.
        if (bytes[i] == '%' && i + 2 < bytes.size() && HexValue(bytes[i + 1]) >= 0 && HexValue(bytes[i + 2]) >= 0) {
            result += char(HexValue(bytes[i + 1]) * 16 + HexValue(bytes[i + 2]));
            i += 2;
        } else {
            result += bytes[i];
        }
    }
    return QString::fromUtf8(result);
}

// The escape at text[i] (a backslash) in a JavaScript string literal: its value, and where the
// text goes on.
QString JsEscape(const QString& text, qsizetype& i) {
    // "\\G" ties the match to position i; without it a later escape would be found and the text
    // before it lost. The last branch takes any character, so it must come after the others, or
    // "\\x40" would be read as a plain "x". Octal values end at 0377: "\\100" is 64, the "@",
    // while "\\400" is octal 40 followed by the character "0".
    static const QRegularExpression escape(QStringLiteral("\\G\\\\(?:x([0-9a-fA-F]{2})|u([0-9a-fA-F]{4})|u\\{([0-9a-fA-"
                                                          "F]{1,6})\\}|([0-3][0-7]{0,2}|[4-7][0-7]?)|(.))"),
                                           QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = escape.match(text, i);
    if (!m.hasMatch()) {
        // Reached for a backslash that ends the text. Moving on by one keeps the loop in
        // DecodeJsEscapes() from standing still.
        ++i;
        return QStringLiteral("\\");
    }
    i = m.capturedEnd();
    if (m.hasCaptured(1))
        return QString(QChar(char16_t(m.captured(1).toUInt(nullptr, 16))));
    if (m.hasCaptured(2))
        return QString(QChar(char16_t(m.captured(2).toUInt(nullptr, 16))));
    if (m.hasCaptured(3))
        return CodePointText(m.captured(3).toUInt(nullptr, 16));
    if (m.hasCaptured(4))
        return QString(QChar(char16_t(m.captured(4).toUInt(nullptr, 8))));
    static const QHash<QChar, QChar> controls = {{'n', '\n'}, {'r', '\r'}, {'t', '\t'},
                                                 {'b', '\b'}, {'f', '\f'}, {'v', '\v'}};
    const QChar c = m.captured(5).at(0);
    // An escaped character without a meaning of its own stands for itself, as in "\\'".
    return QString(controls.value(c, c));
}

// "\x40", "\u0040", "\u{40}", "\100" and the one-letter escapes; a lone "\uD83D\uDE00" pair
// makes one character, as in JavaScript.
QString DecodeJsEscapes(const QString& text) {
    QString result;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype slash = text.indexOf(QLatin1Char('\\'), i);
        if (slash < 0) {
            result += text.mid(i);
            break;
        }
        result += text.mid(i, slash - i);
        i = slash;
        result += JsEscape(text, i);
    }
    return result;
}

QString DecodeAll(QString text) {
    // "\\x25\\x34\\x30" becomes "%40" in round one and "@" in round two; round three changes
    // nothing and stops. The limit bounds the work on deeply nested input.
    for (int round = 0; round < 8; ++round) {
        const QString decoded = DecodeJsEscapes(DecodePercentEscapes(DecodeHtmlReferences(text)));
        if (decoded == text)
            break;
        text = decoded;
    }
    return text;
}

// " at " and " dot " and their bracketed forms turned back into "@" and ".".
QString Despelt(QString text) {
    // The bare word needs white space on both sides, so the "at" in "location" stays. In brackets
    // it needs none, and the kinds of bracket need not match.
    static const QRegularExpression at(QStringLiteral("\\s*[\\[({]\\s*at\\s*[\\])}]\\s*|\\s+at\\s+"),
                                       QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression dot(QStringLiteral("\\s*[\\[({]\\s*dot\\s*[\\])}]\\s*|\\s+dot\\s+"),
                                        QRegularExpression::CaseInsensitiveOption);
    return text.replace(at, QStringLiteral("@")).replace(dot, QStringLiteral("."));
}

void AddMatches(const QString& text, QSet<QString>& found) {
    // The last label needs two or more letters. The Unicode option lets "\\w" match letters
    // outside ASCII, such as Cyrillic ones.
    static const QRegularExpression plain(
        QStringLiteral("(?:\"[^\"\\r\\n]{1,64}\"|[\\w.%+-]+)@(?:[\\w-]+\\.)+[^\\W\\d_]{2,}"),
        QRegularExpression::UseUnicodePropertiesOption);
    // Ends at "?", which leaves out a subject. A target without "@" is dropped, so
    // "info%40example.com" counts only in a decoded reading.
    static const QRegularExpression mailto(QStringLiteral("mailto:([^\\s\"'<>?]+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    for (const QRegularExpressionMatch& m : plain.globalMatch(text))
        found.insert(m.captured());
    for (const QRegularExpressionMatch& m : mailto.globalMatch(text))
        if (m.captured(1).contains(QLatin1Char('@')))
            found.insert(m.captured(1));
}

} // namespace

QStringList HarvestAddresses(const QByteArray& pageSource) {
    const QString source = QString::fromUtf8(pageSource);
    const QStringList readings = {source, DecodeHtmlReferences(source), DecodePercentEscapes(source),
                                  DecodeJsEscapes(source), DecodeAll(source)};
    QSet<QString> found;
    for (const QString& reading : readings) {
        AddMatches(reading, found);
        AddMatches(Despelt(reading), found);
    }
    QStringList addresses(found.begin(), found.end());
    // QSet has no fixed order; sorting lets callers compare whole lists.
    addresses.sort();
    return addresses;
}

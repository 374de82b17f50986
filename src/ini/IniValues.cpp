/*
 * Brings names and values into the form the line format can hold, and parses integers strictly,
 * without trimming.
 */
#include "ini/IniValues.h"

#include <climits>

namespace {

// A byte-order mark inside the text (files joined together) counts as blank, as it does in a line.
bool IsBlank(QChar c) {
    return c.unicode() <= 0x20 || c.unicode() == 0xFEFF;
}

QString Trimmed(const QString& s) {
    qsizetype from = 0, to = s.size();
    while (from < to && IsBlank(s[from]))
        ++from;
    while (to > from && IsBlank(s[to - 1]))
        --to;
    return (from == 0 && to == s.size()) ? s : s.mid(from, to - from);
}

} // namespace

QString OneLine(QString text) {
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return Trimmed(text);
}

QString KeyForm(const QString& key) {
    // Trimming comes first so that a "[" behind blanks counts as leading: " [a=b" becomes "_a_b".
    QString k = OneLine(key);
    k.replace(QLatin1Char('='), QLatin1Char('_'));
    if (k.startsWith(QLatin1Char('[')) || k.startsWith(QLatin1Char(';')))
        k[0] = QLatin1Char('_');
    return k;
}

std::optional<int> ParseInteger(const QString& s) {
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+')))
        negative = s[i++] == QLatin1Char('-');
    // Empty text and a lone sign hold no digits and give none.
    if (i == s.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        // One more than INT_MAX is let through here so that "-2147483648" parses; without the
        // minus it fails below. Testing at each digit also keeps long input from overflowing the
        // 64-bit value.
        if (value > qint64(INT_MAX) + 1)
            return std::nullopt;
    }
    value = negative ? -value : value;
    if (value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

#include "site/AddressDisguises.h"

#include <QRegularExpression>

namespace {

// "[at]", "(at)", "{at}", "<at>" with or without spaces; " at ", " AT "; "@" with spaces around.
// Spaces are those of a line of text (not the control characters that a page read one character
// per byte may hold).
QString Spaced(const char* pattern) {
    return QString::fromLatin1(pattern).replace(QLatin1String("_"), QLatin1String("[ \\t\\r\\n\\x{a0}]"));
}
const QString AtPattern = Spaced("(?<at>_*[\\[({<]_*(?i:at)_*[\\])}>]_*|_+(?:at|AT)_+|_*@_*)");
const QString DotPattern = Spaced("(?:_*[\\[({<]_*(?i:dot)_*[\\])}>]_*|_+(?:dot|DOT)_+|\\.)");

const QRegularExpression& DisguiseExpression() {
    static const QRegularExpression expression(QStringLiteral("(?<![\\w.+-])(?<local>[\\w+-]+(?:\\.[\\w+-]+)*)") +
                                                   AtPattern + QStringLiteral("(?<domain>[\\w-]+(?:") + DotPattern +
                                                   QStringLiteral("[\\w-]+)*") + DotPattern +
                                                   QStringLiteral("[^\\W\\d_]{2,})(?![\\w-])"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    return expression;
}

const QRegularExpression& DotExpression() {
    static const QRegularExpression expression(DotPattern, QRegularExpression::UseUnicodePropertiesOption);
    return expression;
}

bool IsBareWord(const QString& separator) {
    const QString word = separator.trimmed();
    return word == QLatin1String("at") || word == QLatin1String("AT");
}

// A dot written as a word or in brackets, not as ".".
bool HasDisguisedDot(const QString& domain) {
    return domain.contains(QRegularExpression(QStringLiteral("[ \\t\\r\\n\\x{a0}\\[({<]")));
}

} // namespace

QList<TDisguisedAddress> FindDisguisedAddresses(const QString& text) {
    QList<TDisguisedAddress> found;
    if (!text.contains(QLatin1Char('@')) && !text.contains(QLatin1String("at"), Qt::CaseInsensitive))
        return found;
    for (const QRegularExpressionMatch& m : DisguiseExpression().globalMatch(text)) {
        const QString domain = m.captured(QStringLiteral("domain"));
        const QString at = m.captured(QStringLiteral("at"));
        if (at == QLatin1String("@"))
            continue; // written plainly: no disguise
        if (IsBareWord(at) && !HasDisguisedDot(domain))
            continue;
        QString plainDomain = domain;
        plainDomain.replace(DotExpression(), QStringLiteral("."));
        found.append({m.capturedStart(), m.capturedLength(),
                      m.captured(QStringLiteral("local")) + QLatin1Char('@') + plainDomain});
    }
    return found;
}

QList<TDisguisedAddress> FindDisguisesOf(const QString& text, const QString& address) {
    QList<TDisguisedAddress> found;
    if (!address.contains(QLatin1Char('@')))
        return found;
    for (const TDisguisedAddress& disguise : FindDisguisedAddresses(text))
        if (disguise.address.compare(address, Qt::CaseInsensitive) == 0)
            found.append(disguise);
    return found;
}

/*
 * Finds mail addresses in text by one Unicode-aware pattern, also behind percent escapes, and
 * extracts the address from a link target.
 */
#include "main/AddressFinder.h"

#include <QRegularExpression>
#include <QUrl>

QList<FoundAddress> FindAddresses(const QString& text) {
    static const QRegularExpression address(
        QStringLiteral("(?:\"[^\"\\r\\n<>]{1,64}\"|[\\w.%+-]+)@(?:[\\w-]+\\.)+[^\\W\\d_]{2,}"),
        QRegularExpression::UseUnicodePropertiesOption);
    QList<FoundAddress> found;
    if (!text.contains(QLatin1Char('@')))
        return found;
    for (const QRegularExpressionMatch& m : address.globalMatch(text))
        found.append({m.capturedStart(), m.capturedLength()});
    return found;
}

bool HoldsAddress(const QString& text) {
    if (!FindAddresses(text).isEmpty())
        return true;
    return text.contains(QLatin1Char('%')) && !FindAddresses(QUrl::fromPercentEncoding(text.toUtf8())).isEmpty();
}

// Cut before decoding, so an escaped "%3F" stays in the address.
QString MailClientAddress(const QString& target) {
    return QUrl::fromPercentEncoding(target.section(QLatin1Char('?'), 0, 0).toUtf8());
}

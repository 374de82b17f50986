/*
 * Finds mail addresses by a pattern and, on request, by a literal search for one known address;
 * the result stays sorted and free of overlaps.
 */
#include "site/AddressFinder.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

QList<TFoundAddress> AddressesOfUsualShape(const QString& text) {
    static const QRegularExpression address(
        QStringLiteral("(?:\"[^\"\\r\\n<>]{1,64}\"|[\\w.%+-]+)@(?:[\\w-]+\\.)+[^\\W\\d_]{2,}"),
        QRegularExpression::UseUnicodePropertiesOption);
    QList<TFoundAddress> found;
    for (const QRegularExpressionMatch& m : address.globalMatch(text))
        found.append({m.capturedStart(), m.capturedLength()});
    return found;
}

// Ranges are half-open: one ending at 5 does not overlap one starting at 5.
bool Overlaps(const TFoundAddress& a, qsizetype start, qsizetype length) {
    return a.start < start + length && start < a.start + a.length;
}

// The places of also that no address of the usual shape covers, merged into found in order.
void AddPlacesOf(const QString& text, const QString& also, QList<TFoundAddress>& found) {
    // The search steps on by the length of also, which must not be empty; the caller's test for
    // "@" sees to that.
    for (qsizetype at = text.indexOf(also, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(also, at + also.size(), Qt::CaseInsensitive)) {
        qsizetype index = 0;
        // Stops at the first address ending after this place. If that one does not overlap, no
        // later one can, and index keeps the order.
        while (index < found.size() && found[index].start + found[index].length <= at)
            ++index;
        if (index == found.size() || !Overlaps(found[index], at, also.size()))
            found.insert(index, {at, also.size()});
    }
}

} // namespace

QList<TFoundAddress> FindAddresses(const QString& text, const QString& also) {
    if (!text.contains(QLatin1Char('@')))
        return {};
    QList<TFoundAddress> found = AddressesOfUsualShape(text);
    if (also.contains(QLatin1Char('@')))
        AddPlacesOf(text, also, found);
    return found;
}

bool HoldsAddress(const QString& text) {
    if (!FindAddresses(text).isEmpty())
        return true;
    return text.contains(QLatin1Char('%')) && !FindAddresses(QUrl::fromPercentEncoding(text.toUtf8())).isEmpty();
}

QString MailClientAddress(const QString& target) {
    // Cut before decoding, so that an escaped "?" (%3F) stays in the address.
    return QUrl::fromPercentEncoding(target.section(QLatin1Char('?'), 0, 0).toUtf8());
}

/*
 * Compares names for sorting through one collator that reads digits as numbers and ignores case,
 * with code points breaking ties.
 */
#include "dialogs/NameOrder.h"

namespace {

QLocale CollationLocale(const QLocale& locale) {
    if (locale.language() == QLocale::C)
        return QLocale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

} // namespace

NameOrder::NameOrder() : NameOrder(QLocale()) {}

NameOrder::NameOrder(const QLocale& locale) : FCollator(CollationLocale(locale)) {
    FCollator.setNumericMode(true);
    FCollator.setCaseSensitivity(Qt::CaseInsensitive);
}

bool NameOrder::Less(const QString& a, const QString& b) const {
    const int order = FCollator.compare(a, b);
    return order != 0 ? order < 0 : a < b;
}

// Both keys must come from the same collator; making them once per name spares collating the text
// again at each comparison.
bool NameOrder::KeyLess(const QCollatorSortKey& a, const QString& nameA, const QCollatorSortKey& b,
                        const QString& nameB) {
    const int order = a.compare(b);
    return order != 0 ? order < 0 : nameA < nameB;
}

#pragma once

#include <QCollator>
#include <QString>

// The order of names in the folder views: numbers by their value ("dir2" before "dir10"), letters
// by the Unicode collation of the user's language without regard to case. Under the C or POSIX
// locale, whose collator compares code points, the root collation (English has no tailoring of it)
// takes its place, so that "Äpfel" still sorts before "visible".
class NameOrder {
public:
    NameOrder();
    explicit NameOrder(const QLocale& locale);

    QCollatorSortKey Key(const QString& name) const { return FCollator.sortKey(name); }
    // Names equal to the collator (differing by case only) fall back to their code points, so
    // that the order is total and the same on every read.
    bool Less(const QString& a, const QString& b) const;
    static bool KeyLess(const QCollatorSortKey& a, const QString& nameA, const QCollatorSortKey& b,
                        const QString& nameB);

private:
    QCollator FCollator;
};

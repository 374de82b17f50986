/*
 * Turns a byte count into text by dividing it down to a fitting unit and then choosing the
 * decimals by magnitude. Counts below one base, negative ones included, stay in bytes.
 */
#include "util/NumberUtils.h"

#include <QLocale>
#include <cmath>

namespace {

const char* const BinaryUnits[] = {"KiB", "MiB", "GiB"};
const char* const DecimalUnitNames[] = {"kB", "MB", "GB"};

int DecimalsFor(int unit, double x) {
    if (unit == 2)
        return 2;
    // About three digits show: 9.5 gives "9.50", 15.3 gives "15.3" and 120 gives "120".
    return x < 10 ? 2 : x < 100 ? 1 : 0;
}

bool IsNearlyWhole(double x, int decimals) {
    // With one decimal, 20.06 counts as whole and prints as "20" instead of "20.1".
    const double tolerance = decimals == 1 ? 0.1 : 0.01;
    return std::fabs(x - std::round(x)) < tolerance;
}

QChar LocaleDecimalSeparator() {
    const QString point = QLocale::system().decimalPoint();
    return point.size() == 1 ? point[0] : QLatin1Char('.');
}

} // namespace

QString FormatByteSize(qint64 size, bool decimalUnits, bool dropZeroDecimals, QChar decimalSeparator) {
    const int base = decimalUnits ? 1000 : 1024;
    if (size < base)
        return QString::number(size) + QStringLiteral(" B");

    double x = double(size) / base;
    int unit = 0;
    // The third unit is the last, so 2048 GiB stays "2048.00 GiB".
    while (unit < 2 && x >= base) {
        x /= base;
        ++unit;
    }
    int decimals = DecimalsFor(unit, x);
    if (dropZeroDecimals && decimals > 0 && IsNearlyWhole(x, decimals))
        decimals = 0;

    QString number = QString::number(x, 'f', decimals);
    const QChar separator = decimalSeparator.isNull() ? LocaleDecimalSeparator() : decimalSeparator;
    // QString::number writes "." whatever the locale.
    number.replace(QLatin1Char('.'), separator);
    const char* unitName = decimalUnits ? DecimalUnitNames[unit] : BinaryUnits[unit];
    return number + QLatin1Char(' ') + QLatin1String(unitName);
}

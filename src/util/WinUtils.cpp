#include "util/WinUtils.h"

#include <limits>

int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0)
        return -1;
    const qint64 product = qint64(number) * numerator;
    qint64 quotient = product / denominator;
    const qint64 remainder = product % denominator;
    // Halves and more go away from zero, in the direction of the exact quotient's sign.
    if (2 * (remainder < 0 ? -remainder : remainder) >= (denominator < 0 ? -qint64(denominator) : denominator))
        quotient += ((product < 0) != (denominator < 0)) ? -1 : 1;
    if (quotient > std::numeric_limits<int>::max() || quotient < std::numeric_limits<int>::min())
        return -1;
    return int(quotient);
}

int ScaleForMonitor(int value, int ppi) {
    return MulDiv(value, ppi, 96);
}

void KeepInWorkArea(const QRect& workArea, int pixelsPerInch, int& x, int& y, int width, int height) {
    // QRect::right() and bottom() are the last pixel inside; the edges here lie just past it.
    const int left = workArea.left();
    const int top = workArea.top();
    const int right = workArea.left() + workArea.width();
    const int bottom = workArea.top() + workArea.height();
    if (x + width > right)
        x = right - width - ScaleForMonitor(20, pixelsPerInch);
    if (x < left)
        x = left + ScaleForMonitor(20, pixelsPerInch);
    if (y + height > bottom)
        y = bottom - height - ScaleForMonitor(30, pixelsPerInch);
    if (y < top)
        y = top + ScaleForMonitor(20, pixelsPerInch);
}

int TextLineCount(const QString& text) {
    return int(text.count(QStringLiteral("\r\n"))) + 1;
}

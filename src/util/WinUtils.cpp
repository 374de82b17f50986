// Placeholder.
#include "util/WinUtils.h"

int MulDiv(int number, int numerator, int denominator) {
    return denominator == 0 ? -1 : int((qint64(number) * numerator) / denominator);
}
int ScaleForMonitor(int value, int ppi) {
    return MulDiv(value, ppi, 96);
}
void KeepInWorkArea(const QRect&, int, int&, int&, int, int) {}
int TextLineCount(const QString& text) {
    return text.count(QStringLiteral("\r\n")) + 1;
}

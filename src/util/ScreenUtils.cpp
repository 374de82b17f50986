// Placeholder.
#include "util/ScreenUtils.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "util/WinUtils.h"

QScreen* ScreenAt(const QPoint& point) {
    QScreen* s = QGuiApplication::screenAt(point);
    return s ? s : QGuiApplication::primaryScreen();
}
int ScreenPixelsPerInch(const QScreen*) {
    return 96;
}
int ScaleForMonitor(int value, const QScreen* screen) {
    return ScaleForMonitor(value, ScreenPixelsPerInch(screen));
}
void KeepInWorkArea(int&, int&, int, int) {}
void KeepFormInWorkArea(QWidget*) {}
int MultiLineTextWidth(const QString& text, const QFont& font) {
    QFontMetrics fm(font);
    int w = 0;
    for (const QString& line : text.split(QStringLiteral("\r\n")))
        w = qMax(w, fm.horizontalAdvance(line));
    return w;
}

#include "util/ScreenUtils.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <limits>

#include "util/WinUtils.h"

namespace {

// Squared distance from the point to the nearest pixel of the rectangle; 0 inside it.
qint64 DistanceSquared(const QRect& rect, const QPoint& point) {
    const qint64 dx = point.x() < rect.left() ? rect.left() - point.x() : qMax(0, point.x() - rect.right());
    const qint64 dy = point.y() < rect.top() ? rect.top() - point.y() : qMax(0, point.y() - rect.bottom());
    return dx * dx + dy * dy;
}

} // namespace

QScreen* ScreenAt(const QPoint& point) {
    if (QScreen* screen = QGuiApplication::screenAt(point))
        return screen;
    QScreen* nearest = QGuiApplication::primaryScreen();
    qint64 best = std::numeric_limits<qint64>::max();
    for (QScreen* screen : QGuiApplication::screens()) {
        const qint64 distance = DistanceSquared(screen->geometry(), point);
        if (distance < best) {
            best = distance;
            nearest = screen;
        }
    }
    return nearest;
}

int ScreenPixelsPerInch(const QScreen* screen) {
    // Geometry here is in device-independent pixels, which Qt already scales by the device pixel
    // ratio; the logical density is then about 96, so margins are not scaled a second time.
    return screen ? qRound(screen->logicalDotsPerInch()) : 96;
}

int ScaleForMonitor(int value, const QScreen* screen) {
    return ScaleForMonitor(value, ScreenPixelsPerInch(screen));
}

void KeepInWorkArea(int& x, int& y, int width, int height) {
    const QScreen* screen = ScreenAt(QPoint(x, y));
    if (!screen)
        return;
    KeepInWorkArea(screen->availableGeometry(), ScreenPixelsPerInch(screen), x, y, width, height);
}

void KeepFormInWorkArea(QWidget* form) {
    if (!form)
        return;
    const QRect frame = form->frameGeometry();
    int x = frame.x();
    int y = frame.y();
    KeepInWorkArea(x, y, frame.width(), frame.height());
    form->move(x, y);
}

int MultiLineTextWidth(const QString& text, const QFont& font) {
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QString& line : text.split(QStringLiteral("\r\n")))
        widest = qMax(widest, metrics.horizontalAdvance(line));
    return widest;
}

/*
 * Polls a condition against a deadline and spends the time between checks in Pause, which handles
 * events and sleeps in slices of at most 5 ms.
 */
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>

namespace {

constexpr qint64 LongestCheckIntervalMs = 100;
constexpr qint64 EventSliceMs = 5;

} // namespace

bool WaitFor(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (condition())
            return true;
        const qint64 waited = clock.elapsed();
        if (waited >= timeoutMs)
            return false;
        // 400 ms into the wait the pause is 40 ms, from 1000 ms on 100 ms. At least 1 ms is left
        // here, so the clamp bounds stay in order.
        Pause(int(std::clamp<qint64>(waited / 10, 1, std::min(LongestCheckIntervalMs, timeoutMs - waited))));
    }
}

void Pause(int ms) {
    QElapsedTimer clock;
    clock.start();
    do {
        const qint64 left = ms - clock.elapsed();
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, int(std::max<qint64>(left, 0)));
        QThread::msleep(ulong(std::clamp<qint64>(ms - clock.elapsed(), 0, EventSliceMs)));
    } while (!clock.hasExpired(ms));
}

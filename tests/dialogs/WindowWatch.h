#pragma once

// Acts on a window while a blocking call shows it: polls from a timer until a visible top-level
// window of the type appears, then runs the action inside the call's event loop.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

template <class T> T* VisibleTopLevel() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible())
            return t;
    return nullptr;
}

template <class T> QList<T*> TopLevels() {
    QList<T*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w))
            found.append(t);
    return found;
}

template <class T> void WhenShown(std::function<void(T*)> action, int delayMs = 0) {
    auto* timer = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, clock, action, delayMs] {
        T* window = VisibleTopLevel<T>();
        if (window && clock->elapsed() < delayMs)
            return;
        if (!window && clock->elapsed() < 5000)
            return;
        timer->stop();
        timer->deleteLater();
        delete clock;
        if (!window) {
            ADD_FAILURE() << "no window appeared";
            return;
        }
        action(window);
    });
    timer->start();
}

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

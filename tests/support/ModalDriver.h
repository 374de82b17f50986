#pragma once

// Drives the windows that a blocking call shows: a timer waits until the window is up, then acts
// on it inside the call's own event loop. A window that never comes is a test failure once
// HangTimeoutMs have passed; the active modal window, if any, is closed then so that the call ends.
#include "support/WaitFor.h"

#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

using WindowMatch = std::function<bool(QWidget*)>;
using WindowAction = std::function<void(QWidget*)>;

// Runs the action once the active modal window is one that match accepts.
void WhenModal(const WindowMatch& match, const WindowAction& action);
// Any modal window other than the one given.
WindowMatch OtherThan(QWidget* window);

// Runs the action on the first visible top-level window that match accepts, modal or not, but not
// before delayMs have passed.
void WhenShown(const WindowMatch& match, const WindowAction& action, int delayMs = 0);

template <class T> void WhenShown(std::function<void(T*)> action, int delayMs = 0) {
    WhenShown([](QWidget* window) { return qobject_cast<T*>(window) != nullptr; },
              [action](QWidget* window) { action(qobject_cast<T*>(window)); }, delayMs);
}

// The top-level windows of a type, shown or not.
template <class T> QList<T*> TopLevels() {
    QList<T*> found;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* typed = qobject_cast<T*>(window))
            found.append(typed);
    return found;
}

// Clicks the visible button with this caption ("&" ignored); false when there is none.
bool ClickButton(QWidget* window, const QString& caption);
// The non-empty label texts of the window, one a line.
QString LabelTexts(QWidget* window);

// Sends a key press and release to the focused widget of the window, or to the window itself.
void PressKey(QWidget* window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// A message box as it was shown.
struct ShownBox {
    QString title;
    QString text;
    QMessageBox::Icon icon;
};

// While it lives, answers every modal message box with the box's first button and records it.
class BoxWatch {
public:
    BoxWatch();
    const QList<ShownBox>& boxes() const { return FBoxes; }
    QStringList texts() const;

private:
    void AnswerShownBox();

    QTimer FTimer;
    QPointer<QMessageBox> FLast;
    QList<ShownBox> FBoxes;
};

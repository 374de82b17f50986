/*
 * Lets a test act on a window that exists only while a blocking call is running. A request starts
 * a polling timer and returns at once; the blocking call's event loop then delivers the ticks, and
 * one of them finds the window and runs the action. The request therefore has to be made before
 * the blocking call, with a QApplication in place. BoxWatch polls the same way but keeps going, so
 * it can answer several boxes in a row.
 */
#include "support/ModalDriver.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int PollMs = 10;

void GiveUp() {
    ADD_FAILURE() << "the awaited window did not appear";
    if (QWidget* modal = QApplication::activeModalWidget())
        modal->close();
}

// Polls until find gives a window and delayMs have passed, then acts on it. The timer stops first:
// the action may run a modal loop of its own.
void WhenFound(const std::function<QWidget*()>& find, const WindowAction& action, int delayMs) {
    auto* timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    // Captured by value, because WhenFound returns before the first tick and the caller's
    // functions may be gone by then.
    QObject::connect(timer, &QTimer::timeout, [timer, clock, find, action, delayMs] {
        QWidget* window = find();
        // The limit depends on this tick's search. With delayMs 300, a window found at 120 ms is
        // left alone until a tick at 300 ms or later, which searches again; without a window the
        // limit is HangTimeoutMs.
        if (clock->elapsed() < (window ? delayMs : HangTimeoutMs))
            return;
        timer->stop();
        // Deleting the timer here would destroy this lambda while it runs, so the deletion waits
        // for the event loop.
        timer->deleteLater();
        if (window)
            action(window);
        else
            GiveUp();
    });
    timer->start(PollMs);
}

} // namespace

void WhenModal(const WindowMatch& match, const WindowAction& action) {
    WhenFound(
        [match]() -> QWidget* {
            QWidget* modal = QApplication::activeModalWidget();
            return modal && modal->isVisible() && match(modal) ? modal : nullptr;
        },
        action, 0);
}

WindowMatch OtherThan(QWidget* window) {
    // The pointer is only compared, so null is allowed and accepts every modal window.
    return [window](QWidget* modal) { return modal != window; };
}

void WhenShown(const WindowMatch& match, const WindowAction& action, int delayMs) {
    WhenFound(
        [match]() -> QWidget* {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->isVisible() && match(window))
                    return window;
            return nullptr;
        },
        action, delayMs);
}

bool ClickButton(QWidget* window, const QString& caption) {
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        // A button text "&Save" matches the caption "Save"; a caption that itself holds "&"
        // matches nothing.
        if (button->text().remove('&') == caption && button->isVisible()) {
            button->click();
            return true;
        }
    }
    return false;
}

QString LabelTexts(QWidget* window) {
    QStringList texts;
    for (QLabel* label : window->findChildren<QLabel*>())
        if (!label->text().isEmpty())
            texts << label->text();
    return texts.join('\n');
}

void PressKey(QWidget* window, int key, Qt::KeyboardModifiers modifiers) {
    QWidget* focus = QApplication::focusWidget();
    // Focus in another window does not count; the key then goes to the window itself.
    QWidget* target = focus && focus->window() == window ? focus : window;
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    if (target->isVisible())
        QApplication::sendEvent(target, &release);
}

BoxWatch::BoxWatch() {
    QObject::connect(&FTimer, &QTimer::timeout, [this] { AnswerShownBox(); });
    FTimer.start(PollMs);
}

QStringList BoxWatch::texts() const {
    QStringList texts;
    for (const ShownBox& box : FBoxes)
        texts << box.text;
    return texts;
}

void BoxWatch::AnswerShownBox() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // A box can still be the active one on the ticks after its answer, and FLast keeps it from
    // being recorded twice. It becomes null when the box is deleted, so a new box at the same
    // address counts as new.
    if (!box || !box->isVisible() || box == FLast)
        return;
    FLast = box;
    // Recorded before the click, since the box may be gone once it is answered.
    FBoxes.append({box->windowTitle(), box->text(), box->icon()});
    QList<QAbstractButton*> buttons = box->buttons();
    if (buttons.isEmpty())
        buttons = box->findChildren<QAbstractButton*>();
    if (buttons.isEmpty())
        box->done(0);
    else
        buttons.first()->click();
}

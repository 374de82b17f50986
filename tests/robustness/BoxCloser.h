/*
 * A 10 ms timer looks for the active modal message box, keeps its text and clicks its first
 * button; the box's own event loop still delivers the timer.
 */
#pragma once

// Closes every modal message box shown while it lives and keeps what each said.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class BoxCloser {
public:
    BoxCloser() {
        QObject::connect(&FTimer, &QTimer::timeout, [this] { CloseShown(); });
        FTimer.start(10);
    }
    const QStringList& texts() const { return FTexts; }

private:
    void CloseShown() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box == FLast)
            return;
        FLast = box;
        FTexts << box->text();
        const auto buttons = box->findChildren<QAbstractButton*>();
        if (buttons.isEmpty())
            box->done(0);
        else
            buttons.first()->click();
    }

    QTimer FTimer;
    // Stops a box from being recorded twice, and becomes null once that box is deleted.
    QPointer<QMessageBox> FLast;
    QStringList FTexts;
};

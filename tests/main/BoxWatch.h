/*
 * A 10 ms timer fires inside the event loop of a modal message box, notes its title, text and icon
 * and clicks its first button, so the watch must exist before the blocking call.
 */
#pragma once

// Closes the message boxes that a blocking call shows, and records what they said.
#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>

struct ShownBox {
    QString title;
    QString text;
    QMessageBox::Icon icon;
};

class BoxWatch {
public:
    BoxWatch() {
        FTimer.setInterval(10);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { CloseShownBox(); });
        FTimer.start();
    }
    const QList<ShownBox>& boxes() const { return FBoxes; }

private:
    void CloseShownBox() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // FLast keeps a box that is still closing from being recorded twice. As a QPointer it
        // becomes null when the box is deleted, so a later box at the same address counts as new.
        if (!box || !box->isVisible() || box == FLast)
            return;
        FLast = box;
        FBoxes.append({box->windowTitle(), box->text(), box->icon()});
        auto buttons = box->buttons();
        if (buttons.isEmpty())
            buttons = box->findChildren<QAbstractButton*>();
        if (!buttons.isEmpty())
            buttons.first()->click();
        else
            box->done(0);
    }

    QTimer FTimer;
    QPointer<QMessageBox> FLast;
    QList<ShownBox> FBoxes;
};

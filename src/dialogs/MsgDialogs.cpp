// Placeholder: plain message boxes.
#include "dialogs/MsgDialogs.h"

#include <QMessageBox>

const QPoint DefaultDialogPos(-1, -1);

int ShowMessageBoxEx(const QString& title, const QString& message, TMsgDlgType type, TMsgDlgButtons, TMsgDlgBtn, QPoint,
                     int, TDefaultMonitor) {
    QMessageBox box(type == mtError ? QMessageBox::Critical : QMessageBox::Information, title, message,
                    QMessageBox::Ok);
    box.exec();
    return mrOk;
}
int ShowMessageBox(const QString& title, const QString& message, TMsgDlgType type, TMsgDlgButtons buttons,
                   QPoint position, int timeout, TDefaultMonitor monitor) {
    return ShowMessageBoxEx(title, message, type, buttons, mbOK, position, timeout, monitor);
}
int ShowInfoBox(QPoint p, const QString& title, const QString& message, TDefaultMonitor m) {
    return ShowMessageBox(title, message, mtInformation, MsgButtons({mbOK}), p, 0, m);
}
int InfoBox(const QString& message, TDefaultMonitor m) {
    return ShowInfoBox(DefaultDialogPos, QString(), message, m);
}
int ShowErrorBox(QPoint p, const QString& title, const QString& message, TDefaultMonitor m) {
    return ShowMessageBox(title, message, mtError, MsgButtons({mbOK}), p, 0, m);
}
int ErrorBox(const QString& message, TDefaultMonitor m) {
    return ShowErrorBox(DefaultDialogPos, QString(), message, m);
}

#pragma once

#include <QPoint>
#include <QString>
#include <initializer_list>

class QScreen;
class QWidget;

enum TMsgDlgType { mtWarning = 0, mtError = 1, mtInformation = 2, mtConfirmation = 3, mtCustom = 4 };

// Button kinds in the order the box shows them.
enum TMsgDlgBtn {
    mbYes = 0,
    mbNo,
    mbOK,
    mbCancel,
    mbAbort,
    mbRetry,
    mbIgnore,
    mbAll,
    mbNoToAll,
    mbYesToAll,
    mbHelp,
    mbClose
};
using TMsgDlgButtons = unsigned; // bit (1 << TMsgDlgBtn) per kind
constexpr TMsgDlgButtons MsgButtons(std::initializer_list<TMsgDlgBtn> kinds) {
    TMsgDlgButtons set = 0;
    for (TMsgDlgBtn kind : kinds)
        set |= 1u << kind;
    return set;
}

enum TDefaultMonitor { dmDesktop = 0, dmPrimary = 1, dmMainForm = 2, dmActiveForm = 3 };

// Result codes.
constexpr int mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7,
              mrClose = 8, mrAll = 12, mrNoToAll = 13, mrYesToAll = 14;

// No position: boxes are centred.
extern const QPoint DefaultDialogPos;

int ShowMessageBoxEx(const QString& title, const QString& message, TMsgDlgType type, TMsgDlgButtons buttons,
                     TMsgDlgBtn defaultButton, QPoint position, int timeoutSeconds, TDefaultMonitor monitor);
int ShowMessageBox(const QString& title, const QString& message, TMsgDlgType type, TMsgDlgButtons buttons,
                   QPoint position, int timeoutSeconds, TDefaultMonitor monitor);
int ShowInfoBox(QPoint position, const QString& title, const QString& message, TDefaultMonitor monitor);
int InfoBox(const QString& message, TDefaultMonitor monitor = dmActiveForm);
int ShowErrorBox(QPoint position, const QString& title, const QString& message, TDefaultMonitor monitor);
int ErrorBox(const QString& message, TDefaultMonitor monitor = dmActiveForm);

// The application's main window: the first top-level QMainWindow, else the first visible
// top-level window other than a dialog; nullptr when there is none.
QWidget* ApplicationMainWindow();
// The screen on which a box without position is centred.
QScreen* DefaultMonitorScreen(TDefaultMonitor monitor);

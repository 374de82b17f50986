#include "app/ZandrelApplication.h"

#include "dialogs/MsgDialogs.h"
#include "util/ErrorReport.h"

ZandrelApplication::ZandrelApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Zandrel"));
    SetErrorSink([](const QString& message) { ErrorBox(message); });
}

ZandrelApplication::~ZandrelApplication() {
    // No windows after this: later reports are dropped.
    SetErrorSink({});
}

bool ZandrelApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportCurrentException();
        return false;
    }
}

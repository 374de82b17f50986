#include "app/ZandrelApplication.h"

#include "dialogs/MsgDialogs.h"
#include "resources/Resources.h"
#include "util/ErrorReport.h"

#include <QIcon>

ZandrelApplication::ZandrelApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Zandrel")); // also the class of the windows (X11 WM_CLASS)
    // The desktop entry's id, by which docks and task bars find the entry and its icon; the window
    // icon is the same picture.
    setDesktopFileName(QStringLiteral("org.zandrel.Zandrel"));
    InitZandrelResources();
    setWindowIcon(QIcon(QStringLiteral(":/icons/org.zandrel.Zandrel.svg")));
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

#include "app/ZandrelApplication.h"

#include "dialogs/MsgDialogs.h"
#include "i18n/Translation.h"
#include "resources/Resources.h"
#include "util/Errors.h"

#include <QIcon>

#include <exception>

ZandrelApplication::ZandrelApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Zandrel")); // also the class of the windows (X11 WM_CLASS)
    // The desktop entry's id, by which docks and task bars find the entry and its icon; the window
    // icon is the same picture.
    setDesktopFileName(QStringLiteral("org.zandrel.Zandrel"));
    InitZandrelResources();
    setWindowIcon(QIcon(QStringLiteral(":/icons/org.zandrel.Zandrel.svg")));
}

bool ZandrelApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportCurrentException();
        return false;
    }
}

QString CurrentExceptionMessage() {
    try {
        throw;
    } catch (const ZandrelError& error) {
        return error.message();
    } catch (const std::exception& error) {
        return QString::fromLocal8Bit(error.what());
    } catch (...) {
        return Translate(QStringLiteral("Unknown error"));
    }
}

void ReportCurrentException() {
    const QString message = CurrentExceptionMessage();
    try {
        ErrorBox(message);
    } catch (...) {
        // The report itself failed; there is nowhere left to show it.
    }
}

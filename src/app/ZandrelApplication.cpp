#include "app/ZandrelApplication.h"

#include "dialogs/MsgDialogs.h"
#include "i18n/Translation.h"
#include "util/Errors.h"

#include <exception>

ZandrelApplication::ZandrelApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Zandrel"));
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

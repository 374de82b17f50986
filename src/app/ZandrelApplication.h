#pragma once

#include <QApplication>

// The application object. Exceptions that leave an event handler stop here: they are shown in an
// error box and the event loop goes on.
class ZandrelApplication : public QApplication {
    Q_OBJECT
public:
    ZandrelApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// The message of the exception being handled; call inside a catch block only.
QString CurrentExceptionMessage();
// Shows the exception being handled in an error box; call inside a catch block only. This is the
// program's one error report, also used where an error must not end a window's creation.
void ReportCurrentException();

// Runs the action and reports any exception it raises instead of letting it pass.
template <typename Action> void RunReported(Action&& action) {
    try {
        action();
    } catch (...) {
        ReportCurrentException();
    }
}

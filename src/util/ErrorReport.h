#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The program's one error report. Reports go to a sink: the program shows them in error boxes
// while its windows can be shown; without a sink they are dropped.
using TErrorSink = std::function<void(const QString& message)>;

// Sends the reports to the sink from now on and returns the sink set before.
TErrorSink SetErrorSink(TErrorSink sink);

// Hands the message to the sink. A sink that fails is ignored: there is nowhere left to tell it.
void ReportError(const QString& message);

// The message of the exception being handled; call inside a catch block only.
QString CurrentExceptionMessage();
// Reports the exception being handled; call inside a catch block only. Also used where an error
// must not end a window's creation or destruction.
void ReportCurrentException();

// Runs the action and reports any exception it raises instead of letting it pass.
template <typename Action> void RunReported(Action&& action) {
    try {
        action();
    } catch (...) {
        ReportCurrentException();
    }
}

// While a scope lives, a message identical to one already reported in it is dropped: writers that
// fail for the same reason at the end of the run tell it once. Scopes nest; the outermost counts.
class TReportOnceScope {
public:
    TReportOnceScope();
    ~TReportOnceScope();
    TReportOnceScope(const TReportOnceScope&) = delete;
    TReportOnceScope& operator=(const TReportOnceScope&) = delete;

private:
    bool FOutermost;
};

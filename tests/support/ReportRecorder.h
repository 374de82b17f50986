#pragma once

#include "util/ErrorReport.h"

#include <QStringList>

// Records the error reports made while it lives, in place of the sink set before it.
class ReportRecorder {
public:
    ReportRecorder();
    ~ReportRecorder();
    ReportRecorder(const ReportRecorder&) = delete;
    ReportRecorder& operator=(const ReportRecorder&) = delete;

    const QStringList& messages() const { return FMessages; }

private:
    QStringList FMessages;
    TErrorSink FPrevious;
};

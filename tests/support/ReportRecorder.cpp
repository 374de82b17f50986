/*
 * Installs a sink that captures this object and appends to its list, until the destructor puts the
 * previous sink back.
 */
#include "support/ReportRecorder.h"

ReportRecorder::ReportRecorder()
    : FPrevious(SetErrorSink([this](const QString& message) { FMessages.append(message); })) {}

ReportRecorder::~ReportRecorder() {
    SetErrorSink(FPrevious);
}

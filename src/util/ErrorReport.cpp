/*
 * Passes error messages to one replaceable sink and, while a scope is open, drops repeats found in
 * a shared list. Sink and list are function-local statics, each built at first use.
 */
#include "util/ErrorReport.h"

#include "i18n/Translation.h"
#include "util/Errors.h"

#include <exception>
#include <optional>
#include <utility>

namespace {

TErrorSink& Sink() {
    static TErrorSink sink;
    return sink;
}

// The messages reported in the open scope; empty when no scope is open.
std::optional<QStringList>& ReportedInScope() {
    static std::optional<QStringList> reported;
    return reported;
}

bool AlreadyReportedInScope(const QString& message) {
    std::optional<QStringList>& reported = ReportedInScope();
    if (!reported)
        return false;
    if (reported->contains(message))
        return true;
    reported->append(message);
    return false;
}

} // namespace

TErrorSink SetErrorSink(TErrorSink sink) {
    return std::exchange(Sink(), std::move(sink));
}

void ReportError(const QString& message) {
    // Testing the sink first keeps a message dropped for want of one out of the scope's list.
    if (!Sink() || AlreadyReportedInScope(message))
        return;
    try {
        Sink()(message);
    } catch (...) {
        // The report itself failed; there is nowhere left to show it.
    }
}

QString CurrentExceptionMessage() {
    try {
        // Rethrowing lets the type choose the text; ZandrelError must come before its base
        // std::exception, or its QString would take a detour through local 8-bit text.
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
    ReportError(CurrentExceptionMessage());
}

// A nested scope finds the list present, so its destructor leaves it alone.
TReportOnceScope::TReportOnceScope() : FOutermost(!ReportedInScope()) {
    if (FOutermost)
        ReportedInScope().emplace();
}

TReportOnceScope::~TReportOnceScope() {
    if (FOutermost)
        ReportedInScope().reset();
}

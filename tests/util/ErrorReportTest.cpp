/*
 * Runs throwing code and direct reports against exchangeable sinks and checks which messages
 * arrive. The sink outlives a single call, so a test that replaces it has to put the former one
 * back.
 */
#include "util/ErrorReport.h"

#include "support/ExceptionTable.h"
#include "support/ReportRecorder.h"
#include "util/Errors.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(ErrorReport, RunReportedReportsTheMessageOfAnyExceptionInsteadOfPassingIt) {
    for (const ThrownException& c : ExceptionTable()) {
        ReportRecorder reports;
        EXPECT_NO_THROW(RunReported(c.raise));
        EXPECT_EQ(reports.messages(), QStringList{c.message});
    }
}

TEST(ErrorReport, WithoutAWorkingSinkAReportIsDropped) {
    const TErrorSink before = SetErrorSink({});
    EXPECT_NO_THROW(RunReported([] { throw ZandrelError(QStringLiteral("nobody listens")); }));
    SetErrorSink([](const QString&) { throw std::runtime_error("the box failed"); });
    EXPECT_NO_THROW(ReportError(QStringLiteral("told to a failing sink")));
    // The sink returned by the first SetErrorSink goes back in, or later tests in this process
    // would report to the throwing one.
    SetErrorSink(before);
}

TEST(ErrorReport, AScopeReportsEachMessageOnce) {
    ReportRecorder reports;
    {
        const TReportOnceScope scope;
        ReportError(QStringLiteral("file A cannot be written"));
        {
            const TReportOnceScope inner; // belongs to the outer one
            ReportError(QStringLiteral("file A cannot be written"));
        }
        // The inner scope has ended, yet file A stays known: its end must not clear what the outer
        // scope remembers.
        ReportError(QStringLiteral("file A cannot be written"));
        ReportError(QStringLiteral("file B cannot be written"));
    }
    ReportError(QStringLiteral("file A cannot be written")); // a new run of reports
    // Five reports give three messages: A and B from the scope, then A again after it.
    EXPECT_EQ(reports.messages(),
              (QStringList{"file A cannot be written", "file B cannot be written", "file A cannot be written"}));
}

} // namespace

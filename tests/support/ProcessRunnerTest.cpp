// The runner's failures are told in what the run said, so that a test's message shows them.
#include "support/ProcessRunner.h"

#include <gtest/gtest.h>

namespace {

TEST(RunProgram, AProgramThatDoesNotStartOrEndInTimeSaysSo) {
    struct Case {
        const char* name;
        QString program;
        QStringList arguments;
        const char* said;
    };
    // The 200 ms given below are far less than the 30 seconds of sleep, so the second case has to
    // go through the kill. The expected texts are parts of the message, without its brackets.
    const Case cases[] = {
        {"missing", "/nonexistent/zandrel-tool", {}, "/nonexistent/zandrel-tool: did not start"},
        {"hanging", "sleep", {"30"}, "sleep 30: did not end within 200 ms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TCommandRun run =
            RunProgram(c.program, c.arguments, QProcessEnvironment::systemEnvironment(), QString(), QString(), 200);
        EXPECT_EQ(run.exitCode, -1);
        EXPECT_NE(run.said().find(c.said), std::string::npos) << run.said();
    }
}

TEST(RunProgram, GivesTheExitCodeAndBothOutputsInTheFolderAndEnvironmentAsked) {
    // Starts empty instead of as a copy of this process's environment, so the shell can get the
    // word only through the argument.
    QProcessEnvironment environment;
    environment.insert("ZANDREL_WORD", "asked");
    const TCommandRun run =
        RunProgram("/bin/sh", {"-c", "pwd; echo \"$ZANDREL_WORD\" >&2; exit 3"}, environment, "/tmp");
    // Each part of the script proves one thing: pwd the folder, the redirected echo the variable
    // and the separate error output, and 3 a code that neither success nor the -1 of a failed run
    // would give.
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.out, "/tmp\n");
    EXPECT_EQ(run.err, "asked\n");
}

} // namespace

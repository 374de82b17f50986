// Pages too large or too deep for a parse within bounded memory: the program run under a limit of
// its address space reports each one and goes on, exit status 1, instead of crashing.
#include "support/ProcessRunner.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

struct TLargePage {
    const char* name;
    QByteArray page;
    QStringList options;
    // Multiplied by 1024 below, because ulimit -v counts in kilobytes: 400 becomes 409600.
    int limitMegabytes; // of the address space
    const char* report;
};

// The mail link gives the program an address to find, so an unchanged page at the end means that
// it was passed over.
QByteArray WithLink(const QByteArray& markup) {
    return "<html><body><a href=\"mailto:jo@ex.org\">jo</a>" + markup + "</body></html>\n";
}

TEST(LargePage, IsReportedNotCrashedWithinAMemoryLimit) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space, which no ulimit -v allows";
#endif
    const TLargePage pages[] = {
        {"larger than the default",
         WithLink(QByteArray(40 * 1024 * 1024, 'x')),
         {},
         1024,
         "the page is larger than 32 MB (see --max-page-size)"},
        {"30000 nested tables",
         WithLink(QByteArray("<table><tr><td>").repeated(30000)),
         {},
         1024,
         "the page's markup nests deeper than 512 levels (see --max-depth)"},
        {"its parse past its budget",
         WithLink(QByteArray("<p>x").repeated(3 * 1024 * 1024)),
         {},
         3072,
         "the page is too large to parse within 489 MB"},
        {"its parse past what the system gives",
         WithLink(QByteArray("<p>x").repeated(3 * 1024 * 1024)),
         {},
         400,
         "the page is too large to parse within 489 MB"},
    };
    for (const TLargePage& c : pages) {
        SCOPED_TRACE(c.name);
        QTemporaryDir site;
        ASSERT_TRUE(site.isValid());
        QFile file(site.filePath("page.html"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(c.page), c.page.size());
        file.close();
        QStringList command = {"ulimit -v " + QString::number(c.limitMegabytes * 1024) + "; exec \"$0\" protect \"$@\"",
                               ZANDREL_PROGRAM_FILE};
        command << c.options << site.path();
        const TCommandRun run = RunProgram("sh", QStringList{"-c"} + command, HeadlessEnvironment(site.path()));
        EXPECT_EQ(run.exitCode, 1) << run.said();
        const QString errors = QString::fromUtf8(run.err);
        EXPECT_TRUE(errors.contains(QStringLiteral("page.html")) && errors.contains(c.report)) << run.said();
        QFile written(site.filePath("page.html"));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_TRUE(written.readAll() == c.page);
    }
}

} // namespace

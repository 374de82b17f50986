// "zandrel check" as a CI step runs it: the real program from the build tree, without a display and
// with a home of its own, on a site made of the pages of the harvester table, before and after
// "zandrel protect".
#include "support/HarvesterTable.h"
#include "support/ProcessRunner.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// Each test gets an empty home and an empty work folder. The program runs in the work folder, so
// relative paths such as "site" mean folders there, and the reported names begin with them.
class CheckCommandTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(FHome.isValid() && FWork.isValid()); }
    // A check or protect run may leave nothing in the home, not even a settings file; this holds
    // for each test of the fixture.
    void TearDown() override { EXPECT_EQ(FilesBelow(FHome.path()), QStringList()); }

    TCommandRun Run(const QStringList& arguments) const { return Run(arguments, HeadlessEnvironment(FHome.path())); }
    TCommandRun Run(const QStringList& arguments, const QProcessEnvironment& environment) const {
        return RunProgram(ZANDREL_PROGRAM_FILE, arguments, environment, FWork.path());
    }
    QProcessEnvironment german() const {
        QProcessEnvironment environment = HeadlessEnvironment(FHome.path());
        // Both variables are set because gettext heeds LANGUAGE only when the locale is not the
        // plain C one.
        environment.insert("LANGUAGE", "de");
        environment.insert("LANG", "de_DE.UTF-8");
        return environment;
    }

    // A folder of the table's pages that pass the filter, one file each named after its case; the
    // cases in the order of their files.
    std::vector<THarvesterCase> MakeSite(const QString& folder,
                                         const std::function<bool(const THarvesterCase&)>& take) {
        EXPECT_TRUE(QDir(FWork.path()).mkpath(folder));
        std::vector<THarvesterCase> taken;
        for (const THarvesterCase& c : HarvesterCases())
            if (take(c)) {
                WriteFileBytes(FWork.filePath(folder + '/' + c.name + ".html"), c.page);
                taken.push_back(c);
            }
        // The reports are compared as whole texts, so the cases must stand in the order in which
        // the program goes through the files, by the bytes of their names and not in the table's
        // order.
        std::sort(taken.begin(), taken.end(),
                  [](const THarvesterCase& a, const THarvesterCase& b) { return qstrcmp(a.name, b.name) < 0; });
        return taken;
    }

private:
    QTemporaryDir FHome;
    QTemporaryDir FWork;
};

// What check prints for the cases: each line of each page, and the counts.
QString Report(const QString& folder, const std::vector<THarvesterCase>& cases, QStringList THarvesterCase::*lines) {
    // The member pointer picks which of a case's lists is expected: what is found at first, or
    // what protect leaves with or without --all-addresses. A page without lines adds nothing to
    // the file count: two lines on one page and none on another give "2 readable addresses in 1
    // file", and no lines at all "0 readable addresses in 0 files".
    QString report;
    int addresses = 0, files = 0;
    for (const THarvesterCase& c : cases) {
        for (const QString& line : c.*lines)
            report += folder + '/' + c.name + ".html:" + line + '\n';
        addresses += int((c.*lines).size());
        files += (c.*lines).isEmpty() ? 0 : 1;
    }
    // The arg calls bind to the literal alone, so a "%1" within a reported line would stay as it
    // is.
    return report + QStringLiteral("%1 readable address%2 in %3 file%4\n")
                        .arg(addresses)
                        .arg(addresses == 1 ? "" : "es")
                        .arg(files)
                        .arg(files == 1 ? "" : "s");
}

TEST_F(CheckCommandTest, TellsEachReadableAddressAndAfterProtectOnlyThoseItLeft) {
    const auto cases = MakeSite("site", [](const THarvesterCase&) { return true; });
    // This first report shows that the pages are read as the table says, so that a shorter one
    // after protect is due to protect.
    const TCommandRun before = Run({"check", "site"});
    EXPECT_EQ(before.exitCode, 1) << before.said();
    EXPECT_EQ(before.outText(), Report("site", cases, &THarvesterCase::found));
    EXPECT_EQ(before.err, "");

    const TCommandRun protect = Run({"protect", "--all-addresses", "site"});
    EXPECT_EQ(protect.exitCode, 1) << protect.said(); // it tells of those it left
    const TCommandRun after = Run({"check", "site"});
    EXPECT_EQ(after.exitCode, 1) << after.said();
    EXPECT_EQ(after.outText(), Report("site", cases, &THarvesterCase::leftWith));
}

// In both forms, and without --all-addresses, a site whose addresses protect codes checks clean.
TEST_F(CheckCommandTest, ASiteThatProtectHandledWhollyChecksClean) {
    for (const char* form : {"element", "script"}) {
        SCOPED_TRACE(form);
        // Each form gets a folder of its own, as protect rewrites the pages in place and the
        // second form would find nothing left to do.
        const QString folder = QStringLiteral("site-") + form;
        const auto cases = MakeSite(
            folder, [](const THarvesterCase& c) { return !c.found.isEmpty() && LeavesNothingReadable(c, false); });
        // The pages must fail before protect runs, or the clean result afterwards would prove
        // nothing. The filter therefore leaves out the pages without a finding.
        ASSERT_EQ(Run({"check", folder}).exitCode, 1);
        const TCommandRun protect = Run({"protect", "--form", form, folder});
        EXPECT_EQ(protect.exitCode, 0) << protect.said();
        const TCommandRun after = Run({"check", folder});
        EXPECT_EQ(after.exitCode, 0) << after.said();
        EXPECT_EQ(after.outText(), Report(folder, cases, &THarvesterCase::leftWithout));
    }
}

TEST_F(CheckCommandTest, UsageErrorsExitTwoAndAFileNotReadExitsOne) {
    for (const QStringList& arguments :
         {QStringList{"check"}, QStringList{"check", ""}, QStringList{"check", "--bogus", "."}}) {
        const TCommandRun run = Run(arguments);
        EXPECT_EQ(run.exitCode, 2) << run.said();
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.startsWith("zandrel check: ")) << run.said();
    }
    // A path that cannot be read is no usage error: the status is 1, the message starts with the
    // path and not with the command's name, and the counts are still printed.
    const TCommandRun missing = Run({"check", "missing.html"});
    EXPECT_EQ(missing.exitCode, 1) << missing.said();
    EXPECT_TRUE(missing.err.startsWith("missing.html: ")) << missing.said();
    EXPECT_EQ(missing.outText(), "0 readable addresses in 0 files\n");

    const TCommandRun help = Run({"check", "--help"});
    EXPECT_EQ(help.exitCode, 0) << help.said();
    EXPECT_TRUE(help.outText().contains("zandrel check PATH...")) << help.said();
}

TEST_F(CheckCommandTest, TheLinesAreInTheUsersLanguage) {
    MakeSite("site", [](const THarvesterCase& c) { return QByteArray(c.name) == "AttributeValue"; });
    const TCommandRun run = Run({"check", "site"}, german());
    EXPECT_EQ(run.exitCode, 1) << run.said();
    // One address on one page, so this also covers the singular of both nouns. The kind of place
    // in brackets is translated, while the attribute's name stays.
    EXPECT_EQ(run.outText(), QString::fromUtf8("site/AttributeValue.html:1: jo@example.org (Attribut title)\n"
                                               "1 lesbare Adresse in 1 Datei\n"));
}

} // namespace

// What "zandrel protect" tells a build log, run as a build step runs it (no display, a home of its
// own): the report and its last line on standard output, errors and notes on standard error, the
// addresses left readable in the pages' text, in the user's language and at each level of detail.
#include "site/SiteProtect.h"
#include "support/ProcessRunner.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A link and two addresses in its text; an address in the text alone; nothing; a link and a link
// left as it was.
void BuildSite(const QString& dir) {
    // The expected counts in this file follow from these bytes. a.html gives 1 link and 2 text
    // addresses, b.html 1 text address, c.html nothing, and d.html 1 link that is coded and 1 that
    // is not. That makes 2 links and 3 text addresses in all, so a change to a page here changes
    // the totals in several cases.
    WriteFileBytes(dir + "/a.html", "<p><a href=\"mailto:jo@ex.org\">Mail</a>, or ann@ex.org and bob@ex.org</p>\n");
    WriteFileBytes(dir + "/b.html", "<p>cy@ex.org</p>\n");
    WriteFileBytes(dir + "/c.html", "<p>none</p>\n");
    WriteFileBytes(dir + "/d.html", "<p><a href=\"mailto:dee@ex.org\">Dee</a></p>\n"
                                    "<noscript><a href=\"mailto:nn@ex.org\">x</a></noscript>\n");
}

// The paths start with "site/" because Run passes them relative to the folder that holds the site,
// and the program reports them as they were given.
const char* const TextsOfA = "site/a.html: 2 addresses in its text stay readable (--all-addresses codes them)\n";
const char* const TextOfB = "site/b.html: 1 address in its text stays readable (--all-addresses codes it)\n";
const char* const LinkLeftInD = "site/d.html: line 2: a mail link was left as it was: it is inside noscript, which "
                                "only visitors without JavaScript see\n";

class ProtectReportTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no program is started with a home
    // that could not be created.
    void SetUp() override { ASSERT_TRUE(FHome.isValid()); }

    // A run on a fresh copy of the site, in the folder that holds it.
    TCommandRun Run(const QStringList& arguments, const QString& language = QString(),
                    const QString& outputFile = QString()) const {
        // The folder is removed when Run returns, so pages changed or a decoder written by one
        // case cannot alter the counts of the next.
        QTemporaryDir work;
        BuildSite(work.filePath("site"));
        QProcessEnvironment environment = HeadlessEnvironment(FHome.path());
        if (!language.isEmpty()) {
            // Both variables are set, so "de" gives LANGUAGE "de" and LANG "de_DE.UTF-8". The
            // country part is fixed: another language passed here would still get "_DE".
            environment.insert("LANGUAGE", language);
            environment.insert("LANG", language + "_DE.UTF-8");
        }
        return RunProgram(ZANDREL_PROGRAM_FILE, QStringList{"protect"} + arguments, environment, work.path(),
                          outputFile);
    }

private:
    // Shared by the runs of one test, while the site is built anew for each run.
    QTemporaryDir FHome;
};

TEST_F(ProtectReportTest, TheReportGoesToStandardOutputAndTheNotesToStandardError) {
    // With --all-addresses the 3 text addresses move from the "stay readable" part to the coded
    // ones, and b.html, which has no link, joins the changed files: 2 files become 3.
    const struct {
        QStringList arguments;
        const char* out;
        // A std::string, as some cases join the notes of several pages. The comparison is exact,
        // so the order a, b, d is checked too.
        std::string err;
        // The status is 1 in the cases where the link inside noscript is left, even with --dry-run
        // or --quiet. Text addresses that merely stay readable do not raise it: a.html and b.html
        // without --all-addresses end with 0.
        int status;
    } cases[] = {
        {{"--dry-run", "site"},
         "site/zandrel.js: would be written\n"
         "site/a.html: would be changed (links: 1, address texts: 0)\n"
         "site/d.html: would be changed (links: 1, address texts: 0)\n"
         "2 links in 2 files would be protected; 3 addresses in the text stay readable\n",
         std::string(TextsOfA) + TextOfB + LinkLeftInD,
         1},
        {{"site"},
         "2 links in 2 files protected; 3 addresses in the text stay readable\n",
         std::string(TextsOfA) + TextOfB + LinkLeftInD,
         1},
        {{"--verbose", "--all-addresses", "site"},
         "site/a.html: changed (links: 1, address texts: 2)\n"
         "site/b.html: changed (links: 0, address texts: 1)\n"
         "site/d.html: changed (links: 1, address texts: 0)\n"
         "2 links and 3 address texts in 3 files protected\n",
         LinkLeftInD,
         1},
        // Only what went wrong: the link left as it was.
        {{"--quiet", "site"}, "", LinkLeftInD, 1},
        {{"--quiet", "--dry-run", "site/a.html", "site/b.html"}, "", "", 0},
        {{"--all-addresses", "site/b.html"}, "1 address text in 1 file protected\n", "", 0},
        {{"--dry-run", "--all-addresses", "site/b.html", "site/c.html"},
         "site/zandrel.js: would be written\n"
         "site/b.html: would be changed (links: 0, address texts: 1)\n"
         "1 address text in 1 file would be protected\n",
         "",
         0},
        {{"site/c.html"}, "0 links in 0 files protected\n", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const TCommandRun run = Run(c.arguments);
        // Both streams are compared whole, so an empty expected string demands silence on that
        // stream.
        EXPECT_EQ(run.out.toStdString(), c.out);
        EXPECT_EQ(run.err.toStdString(), c.err);
        EXPECT_EQ(run.exitCode, c.status);
    }
}

TEST_F(ProtectReportTest, AnErrorShowsWhenStandardOutputGoesElsewhere) {
    // With standard output sent to /dev/null, the message can reach run.err only through standard
    // error.
    const TCommandRun run = Run({"/nonexistent"}, QString(), "/dev/null");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "/nonexistent: No such file or directory\n");
}

TEST_F(ProtectReportTest, TheLastLineIsInTheUsersLanguageWithItsPluralForms) {
    // Each noun and verb takes the number of its own count: 1 link gives "würde", 2 give "würden",
    // and 0 takes the plural, as in "0 Verweise in 0 Dateien".
    const struct {
        QStringList arguments;
        const char* lastLine;
    } cases[] = {
        {{"--dry-run", "site"}, "2 Verweise in 2 Dateien würden geschützt; 3 Adressen im Text bleiben lesbar\n"},
        {{"site/d.html"}, "1 Verweis in 1 Datei geschützt\n"},
        {{"--dry-run", "site/d.html"}, "1 Verweis in 1 Datei würde geschützt\n"},
        {{"site/b.html"}, "0 Verweise in 0 Dateien geschützt; 1 Adresse im Text bleibt lesbar\n"},
        {{"--all-addresses", "site/a.html"}, "1 Verweis und 2 Adresstexte in 1 Datei geschützt\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const TCommandRun run = Run(c.arguments, "de");
        // Only the end is compared, because a dry run first lists the files it would write or
        // change.
        EXPECT_TRUE(run.out.endsWith(c.lastLine)) << run.said();
    }
    // The loop looks at standard output alone; this run checks that the notes on standard error
    // are translated as well.
    const TCommandRun run = Run({"site/b.html"}, "de");
    EXPECT_EQ(run.err.toStdString(),
              "site/b.html: 1 Adresse in ihrem Text bleibt lesbar (--all-addresses kodiert sie)\n");
}

TEST(SummaryLine, ReadsRightInTheSingularAndThePlural) {
    // Calls the function directly, without a process. A zero count of texts or of addresses left
    // drops its part of the line. Zero links are dropped only when texts were coded: {0, 2, 1, 0}
    // starts with "2 address texts", while {0, 0, 0, 1} keeps "0 links in 0 files".
    const struct {
        int links, texts, files, left;
        bool dryRun;
        const char* line;
    } cases[] = {
        {1, 0, 1, 0, false, "1 link in 1 file protected"},
        {1, 2, 1, 0, false, "1 link and 2 address texts in 1 file protected"},
        {9, 1, 4, 3, false, "9 links and 1 address text in 4 files protected; 3 addresses in the text stay readable"},
        {0, 0, 0, 1, true, "0 links in 0 files would be protected; 1 address in the text stays readable"},
        {0, 2, 1, 0, false, "2 address texts in 1 file protected"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SummaryLine(c.links, c.texts, c.files, c.left, c.dryRun), c.line);
}

} // namespace

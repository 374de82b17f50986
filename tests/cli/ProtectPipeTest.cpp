// "zandrel protect -" as a pipeline uses it: the real program from the build tree in a shell
// pipeline, the page on standard input, without a display and with a home of its own.
#include "support/ProcessRunner.h"
#include "support/TestEnv.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs the real program through /bin/sh and checks the exit status, standard output and standard
// error that a pipeline would see. Each test gets a fresh home and work folder from the fixture; a
// page goes into in.html there and is then piped or redirected into the program. Status 0 stands
// for a page done, 1 for a page or link left unprotected or an unreadable input, 2 for refused
// arguments. The sample page holds the lone byte E9, which is not valid UTF-8, so an output that
// matches also shows that bytes are not re-encoded on the way.
const QByteArray MailPage = "<!DOCTYPE html><html><head><title>t</title></head><body>\n"
                            "<p>caf\xE9</p><a href=\"mailto:jo@ex.org\">Mail</a></body></html>\n";

class ProtectPipeTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no command starts with an invalid
    // folder.
    void SetUp() override { ASSERT_TRUE(FHome.isValid() && FWork.isValid()); }
    // Holds for every test, failing runs included: the program may leave no file in its home.
    void TearDown() override { EXPECT_EQ(FilesBelow(FHome.path()), QStringList()); }

    // Runs the shell command in the work folder, with $ZANDREL the program.
    TCommandRun Shell(const QString& command) const {
        QProcessEnvironment environment = HeadlessEnvironment(FHome.path());
        environment.insert(QStringLiteral("ZANDREL"), QStringLiteral(ZANDREL_PROGRAM_FILE));
        return RunProgram(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command}, environment, FWork.path());
    }
    // The page piped through "zandrel protect ARGUMENTS -".
    TCommandRun Pipe(const QByteArray& page, const QString& arguments) const {
        // Each call overwrites in.html, so a test can pipe several pages in turn.
        WriteFileBytes(workPath(QStringLiteral("in.html")), page);
        // The shell reports the status of the last command in a pipeline, so exitCode is the
        // program's and not that of cat. The arguments stand unquoted so that the shell splits
        // them into words; an empty string adds none.
        return Shell(QStringLiteral("cat in.html | \"$ZANDREL\" protect %1 -").arg(arguments));
    }
    QString workPath(const QString& name) const { return FWork.filePath(name); }
    QStringList workFiles() const { return FilesBelow(FWork.path()); }

private:
    QTemporaryDir FHome;
    QTemporaryDir FWork;
};

TEST_F(ProtectPipeTest, WritesTheProtectedPageToStandardOutputAndNoDecoder) {
    // A fixed key makes the whole output predictable. Each code after the key is a character of
    // the address XORed with it: "j" is 106, and 106 ^ 200 = 162; "@" is 64, and 64 ^ 200 = 136.
    const TCommandRun run = Pipe(MailPage, QStringLiteral("--key 200"));
    EXPECT_EQ(run.exitCode, 0) << run.said();
    EXPECT_EQ(run.err, QByteArray());
    EXPECT_EQ(run.out,
              "<!DOCTYPE html><html><head><title>t</title><script src=\"zandrel.js\" defer=\"defer\"></script>"
              "</head><body>\n<p>caf\xE9</p><a data-zandrel=\"200:162:167:136:173:176:230:167:186:175\">Mail</a>"
              "</body></html>\n");
    // in.html is the test's own input; a decoder written beside it would show up as a second
    // entry.
    EXPECT_EQ(workFiles(), QStringList{workPath(QStringLiteral("in.html"))});
}

TEST_F(ProtectPipeTest, TagsLoadTheDecodersFromTheDecoderAddressInEitherForm) {
    // One address comes without a closing slash and the other with it; both must give exactly one
    // slash before the file name. No key is set, so the checks stop short of the encoded text.
    const TCommandRun element = Pipe(MailPage, QStringLiteral("--decoder-url /js"));
    EXPECT_EQ(element.exitCode, 0) << element.said();
    EXPECT_TRUE(element.out.contains("<script src=\"/js/zandrel.js\" defer=\"defer\"></script>")) << element.said();
    const TCommandRun script = Pipe(MailPage, QStringLiteral("--form script --decoder-url https://ex.org/js/"));
    EXPECT_EQ(script.exitCode, 0) << script.said();
    EXPECT_TRUE(script.out.contains("<script src=\"https://ex.org/js/decode.js\"></script>")) << script.said();
    EXPECT_TRUE(script.out.contains("Decode('Mail','")) << script.said();
}

TEST_F(ProtectPipeTest, APageThatCannotBeProtectedPassesThroughWithItsReasonAndStatusOne) {
    const QByteArray policy = "<html><head><meta http-equiv=\"Content-Security-Policy\" content=\"script-src 'self'\">"
                              "</head><body><a href=\"mailto:jo@ex.org\">x</a></body></html>";
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + MailPage;
    // The length is given because the text holds zero bytes, at which a plain C string would end:
    // 2 bytes of byte order mark and 6 characters of 2 bytes make 14.
    const QByteArray utf16("\xFF\xFE<\0h\0t\0m\0l\0>\0", 14);
    const struct {
        const char* name;
        QByteArray page;
        QString arguments;
        const char* reason;
    } cases[] = {
        {"a policy without inline scripts", policy, "--form script",
         "-: its content security policy allows no inline "
         "script (script-src 'self'), which the script "
         "form needs: use --form element\n"},
        {"XHTML by its declaration", xml, "--form script",
         "-: the script form cannot work in XHTML: use --form element\n"},
        {"XHTML by the option", MailPage, "--xhtml --form script",
         "-: the script form cannot work in XHTML: use --form element\n"},
        {"UTF-16", utf16, "", "-: the page is in UTF-16, which cannot be protected\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TCommandRun run = Pipe(c.page, c.arguments);
        EXPECT_EQ(run.exitCode, 1);
        // Byte for byte the input, so the next command in a pipeline still gets a whole page when
        // protection fails.
        EXPECT_EQ(run.out, c.page);
        EXPECT_EQ(run.err, c.reason);
    }
    // The element form serves XHTML.
    EXPECT_EQ(Pipe(xml, QStringLiteral("--xhtml")).exitCode, 0);
}

TEST_F(ProtectPipeTest, NotesGoToStandardErrorAndALinkLeftGivesStatusOne) {
    const QByteArray page = "<html><head></head><body>\n<noscript><a href=\"mailto:jo@ex.org\">x</a></noscript>\n"
                            "<a href=\"mailto:an@ex.org\" title=\"an@ex.org\">y</a></body></html>";
    const TCommandRun run = Pipe(page, QString());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.contains("<noscript><a href=\"mailto:jo@ex.org\">x</a></noscript>")) << run.said();
    EXPECT_TRUE(run.out.contains("data-zandrel=")) << run.said();
    EXPECT_TRUE(run.err.contains("-: line 3: the title attribute of a mail link held an address and was dropped\n"))
        << run.said();
    EXPECT_TRUE(run.err.contains("-: line 2: a mail link was left as it was: it is inside noscript")) << run.said();
}

TEST_F(ProtectPipeTest, TheSamePipeTwiceChangesNothingMore) {
    WriteFileBytes(workPath(QStringLiteral("in.html")), MailPage);
    // The && chain gives 0 only if both runs succeed and cmp finds the files identical. Links
    // already encoded by the first run must therefore come through the second untouched, without a
    // key being passed to either.
    const TCommandRun run =
        Shell(QStringLiteral("\"$ZANDREL\" protect - <in.html >once.html && "
                             "\"$ZANDREL\" protect - <once.html >twice.html && cmp once.html twice.html"));
    EXPECT_EQ(run.exitCode, 0) << run.said();
}

TEST_F(ProtectPipeTest, AStandardInputThatCannotBeReadIsToldWithItsReason) {
    const struct {
        const char* redirection;
        const char* reason;
    } cases[] = {
        {"<&-", "zandrel protect: Could not read the standard input: Bad file descriptor\n"},
        {"<.", "zandrel protect: Could not read the standard input: Is a directory\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.redirection);
        const TCommandRun run = Shell(QStringLiteral("\"$ZANDREL\" protect - %1").arg(c.redirection));
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, QByteArray());
        EXPECT_EQ(run.err, c.reason);
    }
}

TEST_F(ProtectPipeTest, DashStandsAloneAndRefusesWhatDoesNotGoWithIt) {
    const struct {
        const char* arguments;
        const char* message;
    } refusals[] = {
        {"- in.html", "zandrel protect: \"-\" (the page on standard input) cannot be given with other paths"},
        {"in.html -", "cannot be given with other paths"},
        {"--dry-run -", "The option \"--dry-run\" does not go with \"-\""},
        {"--xhtml in.html", "The option \"--xhtml\" goes with \"-\" only"},
    };
    WriteFileBytes(workPath(QStringLiteral("in.html")), MailPage);
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.arguments);
        // Standard input holds a good page in each case, so the refusal can only come from the
        // arguments.
        const TCommandRun run = Shell(QStringLiteral("\"$ZANDREL\" protect %1 <in.html").arg(r.arguments));
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, QByteArray());
        EXPECT_TRUE(run.err.contains(r.message)) << run.said();
    }
    // Some of the refused commands name in.html as a path; it must not have been rewritten before
    // the refusal.
    EXPECT_EQ(ReadFileBytes(workPath(QStringLiteral("in.html"))), MailPage);
}

} // namespace

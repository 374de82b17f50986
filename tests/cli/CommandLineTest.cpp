// The command line as a build script uses it: the real program from the build tree, run without a
// display and with a home of its own that it must leave as it found it.
#include "cli/CommandLine.h"
#include "cli/ProtectCommand.h"
#include "main/Coder.h"
#include "main/ScriptTexts.h"
#include "support/ProcessRunner.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs the real program in a work folder of its own, so relative paths in the arguments and the
// files that "decoder" writes end up there. Both folders are made anew for each test and removed
// with it, which lets tests write the same file names without meeting each other's output.
class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(FHome.isValid() && FWork.isValid()); }
    // Nothing read or written in the home: no settings file, no folder made for one.
    void TearDown() override { EXPECT_EQ(FilesBelow(FHome.path()), QStringList()); }

    TCommandRun Run(const QStringList& arguments, const QProcessEnvironment& environment) const {
        return RunProgram(ZANDREL_PROGRAM_FILE, arguments, environment, FWork.path());
    }
    TCommandRun Run(const QStringList& arguments) const { return Run(arguments, home()); }
    // The program as "$0" of a shell script, for arguments and streams that a list of texts cannot give.
    TCommandRun RunInShell(const QString& script) const {
        // With "sh -c", the first argument after the script becomes its "$0". The scripts start
        // with "exec", so the program takes the shell's place and the exit status and error text
        // are its own.
        return RunProgram("/bin/sh", {"-c", script, ZANDREL_PROGRAM_FILE}, home(), FWork.path());
    }
    QProcessEnvironment home() const { return HeadlessEnvironment(FHome.path()); }
    QString workPath(const QString& name) const { return FWork.filePath(name); }

private:
    QTemporaryDir FHome;
    QTemporaryDir FWork;
};

// One row of the table below. The message is looked for as a part of standard error, so a row can
// give just the piece that tells its case from the others.
struct Refusal {
    QStringList arguments;
    const char* message; // a part of what standard error says
};

TEST_F(CommandLineTest, EveryRefusalExitsTwoWithAMessageThatSaysWhatIsWrongAndPrintsNothing) {
    // The numbers lie right outside the limits: 127 and 256 for a key from 128 to 255, 9 and 1001
    // for a size from 10 to 1000. "--key 200" and "--key=201" count as the same option given
    // twice. Positions in a --text content count characters from 1: in "Mail</a>more" the closing
    // tag starts at 5, is four characters long, and "more" follows at 9.
    const Refusal refusals[] = {
        {{"bogus"}, "zandrel: Unknown command \"bogus\""},
        {{"--bogus"}, "zandrel: Unknown option \"--bogus\""},
        {{"-style", "fusion", "code", "a@b"}, "Unknown command \"code\""}, // a command comes first
        {{"code", "--bogus", "a@b"}, "zandrel code: Unknown option \"--bogus\""},
        {{"code"}, "The mail address is missing"},
        {{"code", ""}, "The mail address is empty"},
        {{"code", "a@b", "c@d"}, "Unexpected argument \"c@d\""},
        {{"code", "jo"}, "The mail address \"jo\" has no \"@\""},
        {{"code", "--form", "element", "--", "-jo.example.org"}, "\"-jo.example.org\" has no \"@\""},
        {{"code", "--key", "200", "--key=201", "a@b"}, "The option \"--key\" is given twice"},
        {{"code", "--form", "script", "--form", "script", "a@b"}, "The option \"--form\" is given twice"},
        {{"decoder", "--form", "file", "--form", "element"}, "The option \"--form\" is given twice"},
        {{"decoder", "--directory", ""}, "The option \"--directory\" names no folder: it is empty"},
        {{"decoder", "--directory="}, "names no folder"},
        {{"decoder", "--form", "element", "--directory", ""}, "names no folder"},
        {{"protect", "--dry-run", "--dry-run", "."}, "The option \"--dry-run\" is given twice"},
        {{"protect", "--quiet", "--verbose", "."}, "\"--quiet\" and \"--verbose\" cannot be given together"},
        {{"protect", "--quiet", "--quiet", "."}, "The option \"--quiet\" is given twice"},
        {{"help", "bogus"}, "zandrel help: Unknown command \"bogus\""},
        {{"help", "code", "protect"}, "zandrel help: Unexpected argument \"protect\""},
        {{"code", "--key", "127", "a@b"}, "\"--key\" takes a whole number from 128 to 255, not \"127\""},
        {{"code", "--key=256", "a@b"}, "not \"256\""},
        {{"code", "--key", "two", "a@b"}, "not \"two\""},
        {{"code", "--key=", "a@b"}, "not \"\""},
        {{"code", "--key", " 200", "a@b"}, "not \" 200\""},
        {{"code", "a@b", "--key"}, "The option \"--key\" needs a value"},
        {{"code", "--text", "x", "--image", "p.png", "a@b"}, "\"--text\" and \"--image\" cannot be given together"},
        {{"code", "--width", "20", "a@b"}, "The option \"--width\" needs the option \"--image\""},
        {{"code", "--height", "20", "a@b"}, "The option \"--height\" needs the option \"--image\""},
        {{"code", "--image", "p.png", "--width", "9", "a@b"}, "from 10 to 1000, not \"9\""},
        {{"code", "--image", "p.png", "--height", "1001", "a@b"}, "from 10 to 1000, not \"1001\""},
        {{"code", "--image", "p.png", "--width", "1e3", "a@b"}, "not \"1e3\""},
        {{"code", "--form", "xml", "a@b"}, "\"--form\" takes one of script, element, not \"xml\""},
        {{"code", "--text", "<b>Mail", "a@b"}, "past the link at character 1 (\"<b>Mail\"): an element is left open"},
        {{"code", "--text", "Mail</a>", "a@b"}, "at character 5 (\"</a>\"): the content closes the link itself"},
        {{"code", "--text", "Mail</a>more", "a@b"}, "at character 9 (\"more\"): part of the content would end up"},
        {{"code", "--form", "element", "--text", "x<!--", "a@b"}, "at character 2 (\"<!--\"): a comment"},
        {{"decoder", "--form", "tag", "--directory", "."}, "\"--directory\" goes with the forms that write a file"},
        {{"decoder", "--form", "inline", "--directory=."}, "not with \"inline\""},
        {{"decoder", "--form", "svg"}, "takes one of file, tag, inline, element, not \"svg\""},
        {{"decoder", "extra"}, "Unexpected argument \"extra\""},
        {{"protect"}, "No file or folder to protect is given"},
        {{"protect", "--key", "99", "."}, "from 128 to 255, not \"99\""},
        {{"protect", "--form", "xml", "."}, "takes one of script, element, not \"xml\""},
        {{"protect", "--dry-run=yes", "."}, "The option \"--dry-run\" takes no value"},
        {{"protect", "--all-addresses", ""}, "A path is empty"},
        {{"protect", "--decoder-url", "https://ex.org/js/\"><script>", "."}, "holds the character \"\"\""},
        {{"protect", "--decoder-url", "/js/a b/", "."}, "holds the character \" \""},
        {{"protect", "--decoder-url", "js/", "."}, "is neither an absolute http or https URL nor a path"},
        {{"protect", "--decoder-url", "//cdn.ex.org/js/", "."}, "is neither an absolute http or https URL nor a path"},
        {{"protect", "--decoder-url", "javascript:alert(1)/", "."}, "is neither an absolute http or https URL"},
        {{"protect", "--decoder-url", "https:///js/", "."}, "is neither an absolute http or https URL"},
        {{"protect", "--decoder-url", "/js/%zz/", "."}, "is neither an absolute http or https URL"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.arguments.join(' ').toStdString());
        const TCommandRun run = Run(refusal.arguments);
        // Status 2 sets a usage error apart from status 1, which stands for work that failed.
        // Standard output has to stay empty, so that a build script that redirects it into a page
        // gets no half fragment.
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, QByteArray());
        EXPECT_TRUE(run.err.contains(refusal.message)) << run.err.toStdString();
        EXPECT_TRUE(run.err.endsWith("Try \"zandrel --help\" for the commands and their options.\n"))
            << run.err.toStdString();
    }
}

// The fragment's key: the number before the first colon of the coded address.
int KeyOf(const QByteArray& fragment) {
    // Takes either kind of quote before the digits, so that it serves both forms of the fragment.
    // In 'Write to us','200:162:167' the first quoted text has no digits and colon and is passed
    // over, and the result is 200. Without a coded address it is -1, which no range or equality
    // check for a key accepts.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("['\"](\\d+):\\d")).match(QString::fromUtf8(fragment));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The bytes as the shell's printf writes them; the program gets them as they are.
TEST_F(CommandLineTest, AnArgumentThatIsNotUtf8IsRefusedWithItsBytesShown) {
    // The octal escapes are the bytes that the message shows in hexadecimal: \355\240\200 is ED A0
    // 80, a surrogate, which UTF-8 does not allow, and \374 and \337 are FC and DF, the Latin-1
    // letters of "Grüße". The rows cover a plain argument, one after "--", and option values both
    // after a blank and after "=".
    const struct {
        const char* arguments; // for the shell, with printf's octal escapes
        const char* message;
    } cases[] = {
        {"code \"$(printf 'a\\355\\240\\200b@x.org')\"", "The argument \"a\\xED\\xA0\\x80b@x.org\" is not UTF-8 text"},
        {"code \"$(printf 'jo\\377@x.org')\"", "The argument \"jo\\xFF@x.org\" is not UTF-8 text"},
        {"code -- \"$(printf '\\300\\257@x.org')\"", "\"\\xC0\\xAF@x.org\" is not UTF-8"}, // an overlong "/"
        {"code --text \"$(printf 'Gr\\374\\337e')\" jo@x.org", "The value of the option \"--text\" is not UTF-8 text: "
                                                               "\"Gr\\xFC\\xDFe\""},
        {"protect --fallback=\"$(printf '\\377')\" .", "The value of the option \"--fallback\" is not UTF-8 text"},
        {"protect \"$(printf 'caf\\351')\"", "The argument \"caf\\xE9\" is not UTF-8 text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const TCommandRun run = RunInShell(QStringLiteral("exec \"$0\" ") + c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, QByteArray());
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
    }
    // The counterpart to the refusals: \303\266 is C3 B6, a well-formed "ö", so it is malformed
    // bytes that are refused and not letters beyond ASCII.
    const TCommandRun valid = RunInShell("exec \"$0\" code --key 200 \"$(printf 'j\\303\\266@x.org')\"");
    EXPECT_EQ(valid.exitCode, 0) << valid.err.toStdString();
    EXPECT_EQ(KeyOf(valid.out), 200);
}

TEST_F(CommandLineTest, DecodeJsKeepsItsCarriageReturnsAndZandrelJsHasTheLineFeedsOfATextFile) {
    // Without options, "decoder" writes "decode.js" into the current folder. Its bytes are
    // compared whole, because the lone carriage returns and the missing line end after the last
    // brace belong to the expected file.
    ASSERT_EQ(Run({"decoder"}).exitCode, 0);
    EXPECT_EQ(ReadFileBytes(workPath("decode.js")),
              "// Orvanel\r// Decode mail address\r\rfunction Decode (Name,Text) {\r"
              "  var ac=Text.split(\":\"); var s=\"\";\r"
              "  for(i=1;i<ac.length;++i){s+=String.fromCharCode(Number(ac[i])^(Number(ac[0])));}\r"
              "  document.write('<a href=\"mailto:'+s+'\">'+Name+'</a>');\r  }");

    ASSERT_EQ(Run({"decoder", "--form", "element"}).exitCode, 0);
    const QByteArray element = ReadFileBytes(workPath("zandrel.js"));
    EXPECT_FALSE(element.contains('\r'));
    EXPECT_TRUE(element.startsWith("// Zandrel\n// Decode the mail addresses")) << element.left(80).toStdString();
    EXPECT_TRUE(element.endsWith("}());\n")) << element.right(20).toStdString();
    // As wc -l counts: every line ends in a line feed, and none is empty but the one after the head.
    const QList<QByteArray> lines = element.chopped(1).split('\n');
    EXPECT_EQ(element.count('\n'), lines.size());
    EXPECT_EQ(lines.count(QByteArray()), 1);
}

TEST_F(CommandLineTest, AClosedStandardOutputIsToldAsSuch) {
    // ">&-" closes standard output before the program starts, so that its write fails with the
    // system's "Bad file descriptor". The fragment is lost then, which is why the status must not
    // be 0.
    const TCommandRun run = RunInShell("exec \"$0\" code x@y.org >&-");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "zandrel: Could not write the standard output: Bad file descriptor\n");
    // This form of "decoder" puts its result into a file. The closed stream is therefore no
    // failure, and the file must be there afterwards.
    const TCommandRun quiet = RunInShell("exec \"$0\" decoder --form element >&-");
    EXPECT_EQ(quiet.exitCode, 0) << "a command that prints nothing needs no standard output: " << quiet.said();
    EXPECT_TRUE(QFile::exists(workPath("zandrel.js")));
}

TEST_F(CommandLineTest, MessagesAreInTheUsersLanguage) {
    // LANGUAGE names the wanted translation, and LANG a locale other than C, without which gettext
    // would not look at LANGUAGE.
    QProcessEnvironment german = home();
    german.insert("LANGUAGE", "de");
    german.insert("LANG", "de_DE.UTF-8");
    const TCommandRun refused = Run({"code", "--width", "20", "a@b"}, german);
    EXPECT_EQ(refused.exitCode, 2);
    // The whole text is compared: the sentences and quotation marks are German, while the names of
    // the command and the options stay as they are typed.
    EXPECT_EQ(QString::fromUtf8(refused.err), "zandrel code: Die Option „--width“ braucht die Option „--image“\n"
                                              "„zandrel --help“ nennt die Befehle und ihre Optionen.\n");
    // The folder was not made, so the write fails. This covers a message of the work itself, with
    // status 1, beside the usage error above.
    const TCommandRun failed = Run({"decoder", "--directory", workPath("missing")}, german);
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(failed.err).startsWith("zandrel decoder: Datei konnte nicht geschrieben werden"))
        << failed.err.toStdString();
}

// What the help and the manual page name of an option: "--key N", "--dry-run", and for a choice
// option each choice ("--form script").
QStringList OptionTerms(const TKnownOption& option) {
    QStringList terms;
    for (const TOptionChoice& choice : option.choices)
        terms << option.name + ' ' + choice.value;
    // An option without choices has left the list empty, and gives a single term with the name of
    // its value, if it has one. An option with choices gives no term for its bare name.
    if (terms.isEmpty())
        terms << (option.valueName.isEmpty() ? option.name : option.name + ' ' + option.valueName);
    return terms;
}

// Whether the text names the term as a whole: "--dry-run" is not in "--dry-runs".
bool Tells(const QString& text, const QString& term) {
    // The hyphen is in the character classes because a plain word boundary also lies between "dry"
    // and "-run", where "--dry" would be found within "--dry-run". The same holds at the end of a
    // value's name: "--key N" is not found in "--key NAME". The term is escaped, so that its
    // characters count as themselves.
    return text.contains(QRegularExpression("(?<![\\w-])" + QRegularExpression::escape(term) + "(?![\\w-])"));
}

TEST_F(CommandLineTest, HelpNamesEveryCommandAndOptionAndExitsZero) {
    const TCommandRun run = Run({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, QByteArray());
    const QString out = QString::fromUtf8(run.out);
    for (const char* name : {"--help", "--version", "zandrel help", "-h", "COMMAND --help", "COMMAND -h"})
        EXPECT_TRUE(out.contains(name)) << name;
    // The expected names come from the same tables that the program is built with, so a command or
    // option added there is looked for here without a change to this test.
    for (const TCommandTable& command : CommandTables()) {
        EXPECT_TRUE(out.contains("zandrel " + command.name + ' ')) << command.name.toStdString();
        for (const TKnownOption& option : command.options) {
            for (const QString& term : OptionTerms(option))
                EXPECT_TRUE(Tells(out, term)) << command.name.toStdString() << ' ' << term.toStdString();
        }
    }
}

// The help follows the language as the messages do: its lines and each command's and option's help
// are German, the names of commands, options and values are as typed.
TEST_F(CommandLineTest, HelpIsInTheUsersLanguage) {
    QProcessEnvironment german = home();
    german.insert("LANGUAGE", "de");
    german.insert("LANG", "de_DE.UTF-8");
    const TCommandRun all = Run({"--help"}, german);
    EXPECT_EQ(all.exitCode, 0) << all.said();
    const QString out = QString::fromUtf8(all.out);
    EXPECT_TRUE(out.startsWith("Aufruf:\n  zandrel [Qt-Optionen]   startet das Fenster\n")) << out.toStdString();
    EXPECT_TRUE(out.contains("--form script      die Script-Form, entschlüsselt von „decode.js“\n"))
        << out.toStdString();
    EXPECT_TRUE(out.contains("--key N            der Schlüssel, 128 bis 255 (Vorgabe: zufällig gezogen)\n"))
        << out.toStdString();
    EXPECT_TRUE(out.contains("--form element     die Element-Form, entschlüsselt von „zandrel.js“ (Vorgabe)\n"))
        << out.toStdString();
    EXPECT_TRUE(out.endsWith("Mehr in zandrel(1).\n")) << out.toStdString();
    // Each English phrase has to be in the English help first. Otherwise a phrase that was
    // reworded would be missing from the German help too, and the check would pass without telling
    // anything.
    const QString english = QString::fromUtf8(Run({"--help"}).out);
    for (const char* line : {"Usage:", "start the window", "(default)", "Exit status:", "See zandrel(1)"}) {
        EXPECT_TRUE(english.contains(line)) << line;
        EXPECT_FALSE(out.contains(line)) << line;
    }
    for (const TCommandTable& command : CommandTables()) {
        SCOPED_TRACE(command.name.toStdString());
        // The help breaks long summaries over several lines, so a whole summary might not be found
        // in any language. Its first 30 characters are short enough to stand on one line, and
        // their absence shows that the summary was translated.
        EXPECT_FALSE(out.contains(command.summary.left(30)));
        for (const TKnownOption& option : command.options) {
            for (const QString& term : OptionTerms(option))
                EXPECT_TRUE(Tells(out, term)) << term.toStdString();
        }
        const TCommandRun own = Run({command.name, "--help"}, german);
        EXPECT_TRUE(own.outText().startsWith("Aufruf:\n  zandrel " + command.name + ' ')) << own.said();
    }
}

// Each way to ask for the help gives the same text.
TEST_F(CommandLineTest, HelpIsAskedForInEachWay) {
    // The text of "--help" is the measure for the other ways, compared byte for byte, so that no
    // way can add or drop a line.
    const QByteArray all = Run({"--help"}).out;
    for (const QStringList& arguments : {QStringList{"-h"}, QStringList{"help"}, QStringList{"help", "-h"}}) {
        const TCommandRun run = Run(arguments);
        EXPECT_EQ(run.exitCode, 0) << run.said();
        EXPECT_EQ(run.out, all) << arguments.join(' ').toStdString();
    }
    for (const TCommandTable& command : CommandTables()) {
        const QByteArray own = Run({command.name, "--help"}).out;
        // "--key 1" lies outside the range for a key, and a command without that option would
        // refuse it as unknown. The "-h" after it still has to win, with status 0 and the usual
        // text.
        for (const QStringList& arguments : {QStringList{command.name, "-h"}, QStringList{"help", command.name},
                                             QStringList{command.name, "--key", "1", "-h"}}) {
            const TCommandRun run = Run(arguments);
            EXPECT_EQ(run.exitCode, 0) << run.said();
            EXPECT_EQ(run.out, own) << arguments.join(' ').toStdString();
        }
    }
}

// Help after a command, also after options that it would refuse, tells that command alone.
TEST_F(CommandLineTest, HelpAfterACommandTellsItsOptionsAndNoneOfTheOthers) {
    const QList<TCommandTable> commands = CommandTables();
    for (const TCommandTable& command : commands) {
        QStringList own;
        for (const TKnownOption& option : command.options)
            own << OptionTerms(option);
        // The second list adds an unknown option and a stray argument before "--help". Each of
        // them alone would end in status 2, so the request for help has to be seen before the
        // other arguments are judged.
        for (const QStringList& arguments :
             {QStringList{command.name, "--help"}, QStringList{command.name, "--key", "1", "--bogus", "x", "--help"}}) {
            SCOPED_TRACE(arguments.join(' ').toStdString());
            const TCommandRun run = Run(arguments);
            EXPECT_EQ(run.exitCode, 0);
            EXPECT_EQ(run.err, QByteArray());
            const QString out = QString::fromUtf8(run.out);
            EXPECT_TRUE(out.startsWith("Usage:\n  zandrel " + command.name + ' ')) << out.toStdString();
            EXPECT_TRUE(out.contains("Exit status: 0 done")) << out.toStdString();
            for (const QString& term : own)
                EXPECT_TRUE(Tells(out, term)) << term.toStdString();
            for (const TCommandTable& other : commands) {
                EXPECT_EQ(out.contains("zandrel " + other.name), other.name == command.name);
                for (const TKnownOption& option : other.options) {
                    // Commands share some options, so a term of another command is expected
                    // exactly when this command has it as well. In the help of "code", "--form
                    // element" must be there although "decoder" has it too, and "--form tag",
                    // which "decoder" has and "code" does not, must be missing.
                    for (const QString& term : OptionTerms(option))
                        EXPECT_EQ(Tells(out, term), own.contains(term)) << term.toStdString();
                }
            }
        }
    }
}

// The manual page as plain text, enough to find names in: the font macros' words joined as troff
// joins them, the escapes of dashes, quotes and fonts resolved, the other requests left as lines.
QStringList ManualPageLines(const QString& page) {
    // Matches macros of one font and of two that alternate. The group for the macro's name is
    // needed further down, where its length decides how the words are joined.
    static const QRegularExpression fontMacro(QStringLiteral("^\\.(B|I|BI|IB|BR|RB|IR|RI) (.*)$"));
    static const QRegularExpression argument(QStringLiteral("\"([^\"]*)\"|(\\S+)"));
    QStringList lines;
    for (QString line : page.split('\n')) {
        const QRegularExpressionMatch macro = fontMacro.match(line);
        if (macro.hasMatch()) {
            QStringList words;
            for (QRegularExpressionMatchIterator it = argument.globalMatch(macro.captured(2)); it.hasNext();) {
                const QRegularExpressionMatch word = it.next();
                words << (word.capturedLength(1) > 0 || word.captured(0) == "\"\"" ? word.captured(1)
                                                                                   : word.captured(2));
            }
            // A macro of one letter sets its words with blanks between them, one of two letters
            // sets them without: ".B zandrel code" gives "zandrel code", and ".BI "--key " N"
            // gives "--key N", with the blank coming from the quoted word.
            line = words.join(macro.captured(1).size() == 1 ? " " : "");
        }
        // The escapes are resolved after the words have been split. A "\(dq" turned into a quote
        // earlier would be taken for the start of a quoted word.
        lines << line.replace("\\-", "-").replace("\\(dq", "\"").remove(QRegularExpression("\\\\f[BIRP]"));
    }
    return lines;
}

// Each command has its entry in the manual page's COMMANDS, and each of its options (each choice of
// a choice option) is told inside that entry, with the name of its value.
TEST(ManualPage, TellsEveryCommandAndEachOfItsOptions) {
    const QStringList lines = ManualPageLines(QString::fromUtf8(ReadFileBytes(ZANDREL_MANUAL_PAGE)));
    const qsizetype commands = lines.indexOf(".SH COMMANDS");
    ASSERT_GE(commands, 0);
    for (const TCommandTable& command : CommandTables()) {
        SCOPED_TRACE(command.name.toStdString());
        // This compares whole lines, so the entry is found by a line that holds the command's name
        // and nothing else, and a mention in running text does not count. The search starts at the
        // heading, which leaves out the sections before it.
        const qsizetype start = lines.indexOf(command.name, commands);
        // A name that is not found gives -1. The test has to stop here then, because the next
        // check reads the line before the entry.
        ASSERT_GT(start, commands);
        EXPECT_EQ(lines.at(start - 1), ".TP");
        // The entry reaches to the first ".RE" after its name. An option told in the entry of
        // another command is thus not counted for this one, and an entry may not close an inner
        // indent before its last option.
        const qsizetype end = lines.indexOf(".RE", start);
        ASSERT_GT(end, start);
        const QString entry = lines.mid(start, end - start).join('\n');
        for (const TKnownOption& option : command.options) {
            for (const QString& term : OptionTerms(option))
                EXPECT_TRUE(Tells(entry, term)) << term.toStdString();
        }
    }
}

TEST_F(CommandLineTest, VersionIsTheRecordsFirstThreeParts) {
    const TCommandRun run = Run({"--version"});
    EXPECT_EQ(run.exitCode, 0);
    // Compared whole, so that a script can rely on one line with the name and the number, and
    // nothing beside them.
    EXPECT_EQ(run.out, "zandrel 2.0.0\n");
    EXPECT_EQ(run.err, QByteArray());
}

TEST_F(CommandLineTest, CodePrintsTheScriptFormAsTheManualShowsIt) {
    const TCommandRun run = Run({"code", "--key", "200", "--text", "Write to us", "jo@ex.org"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, QByteArray());
    // Three lines joined by a lone CR, and no line end after the last.
    EXPECT_EQ(run.out, "<script language=\"JavaScript\" type=\"text/javascript\">\r"
                       "Decode('Write to us','200:162:167:136:173:176:230:167:186:175');\r</script>");
}

// "decode.js" writes the address through document.write: in the script form each "&" of the headers
// is coded as "&amp;", so that "&quot;" reaches the mail client as written; the element form sets
// the href itself and codes the "&" as it is.
TEST_F(CommandLineTest, CodeWritesTheAmpersandsOfTheScriptFormAsReferences) {
    const QString address = QStringLiteral("jo@x.org?subject=a&body=b&quot;x");
    const TCommandRun script = Run({"code", "--key", "200", address});
    EXPECT_EQ(script.exitCode, 0) << script.said();
    // The expected address is written out with its references, so that the test does not lean on
    // the program's own replacement. The "&quot;" becomes "&amp;quot;", which the browser's parser
    // turns back into "&quot;" when the script writes the link.
    EXPECT_EQ(QString::fromUtf8(script.out),
              AddressFragment(QString(), CodeWrittenAddress("jo@x.org?subject=a&amp;body=b&amp;quot;x", 200)));
    const TCommandRun element = Run({"code", "--key", "200", "--form", "element", address});
    EXPECT_EQ(QString::fromUtf8(element.out), ElementFragment(QString(), CodeWrittenAddress(address, 200)));
}

TEST_F(CommandLineTest, CodeWritesEachFormOfEachContent) {
    const QString address = QStringLiteral("\"jo doe\"@ex.org?subject=Hi");
    // A fixed key makes the coded address foreseeable, so whole fragments can be compared. The
    // address holds quotes and a blank, and the text holds markup, letters beyond ASCII and single
    // quotes, which would show a fault in the escaping of either form.
    const QString coded = CodeAddress(address, 131);
    const QString text = QStringLiteral("Schreib mir: <b>Grüße</b> & 'so'");
    struct Case {
        QStringList options;
        QString fragment;
    } cases[] = {
        {{"--text", text}, AddressFragment(text, coded)},
        {{"--text", text, "--form", "element"}, ElementFragment(text, coded)},
        {{"--image", "img/m\"ail.png"}, AddressFragment(ImageTag("img/m\"ail.png", 20, 15), coded)},
        {{"--image=m.png", "--width=10", "--height", "1000", "--form=element"},
         ElementFragment(SelfClosedImageTag("m.png", 10, 1000), coded)},
        {{}, AddressFragment(QString(), coded)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        const TCommandRun run = Run(QStringList{"code", "--key", "131"} + c.options + QStringList{"--", address});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(QString::fromUtf8(run.out), c.fragment);
    }
    EXPECT_TRUE(Run({"code", "--form", "element", "--image", "m.png", "a@b"}).out.contains("/></a>"));
}

TEST_F(CommandLineTest, CodeWithoutAKeyDrawsADifferentOneInRangeEachRun) {
    // The runs take turns between the two forms, so both are seen to draw a key. An output without
    // a coded address gives -1 from KeyOf and fails the lower limit.
    QSet<int> keys;
    for (int i = 0; i < 8; ++i) {
        const TCommandRun run = Run({"code", i % 2 ? "--form=element" : "--form=script", "jo@ex.org"});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const int key = KeyOf(run.out);
        EXPECT_GE(key, 128) << run.out.toStdString();
        EXPECT_LE(key, 255);
        keys.insert(key);
    }
    // Eight equal draws from 128 keys would be a seeded generator, not a random source.
    EXPECT_GT(keys.size(), 1);
}

TEST_F(CommandLineTest, DecoderWritesEachFileIntoTheFolderAndPrintsEachText) {
    // The folder is made beforehand because "decoder" makes none itself; a missing one is an
    // error, as the next test shows.
    ASSERT_TRUE(QDir(workPath("")).mkdir("site"));
    EXPECT_EQ(Run({"decoder"}).exitCode, 0);
    EXPECT_EQ(ReadFileBytes(workPath("decode.js")), DecoderFileText().toLatin1());
    EXPECT_EQ(Run({"decoder", "--form", "file", "--directory", workPath("site")}).exitCode, 0);
    EXPECT_EQ(ReadFileBytes(workPath("site/decode.js")), DecoderFileText().toLatin1());
    // A relative folder counts from the program's working folder, and "=" joins the values here,
    // where the run before used separate arguments and a full path.
    EXPECT_EQ(Run({"decoder", "--form=element", "--directory=site"}).exitCode, 0);
    EXPECT_EQ(ReadFileBytes(workPath("site/zandrel.js")), ElementDecoderFileText().toLatin1());

    const TCommandRun tag = Run({"decoder", "--form", "tag"});
    // The texts for a page go to standard output exactly as the functions give them, without a
    // line end added, so they can be pasted or inserted by a script.
    EXPECT_EQ(tag.exitCode, 0);
    EXPECT_EQ(tag.out, ScriptTagText().toLatin1());
    const TCommandRun inlined = Run({"decoder", "--form", "inline"});
    EXPECT_EQ(inlined.exitCode, 0);
    EXPECT_EQ(inlined.out, InlineScriptText().toLatin1());
}

TEST_F(CommandLineTest, DecoderThatCannotWriteTellsTheFileAndWhyAndExitsOne) {
    // The link leads to a file that does not exist. A program that followed it would create
    // "elsewhere.js", so the check for that file further down shows that the link was refused and
    // not written through.
    ASSERT_TRUE(QFile::link(workPath("elsewhere.js"), workPath("decode.js")));
    const TCommandRun link = Run({"decoder"});
    EXPECT_EQ(link.exitCode, 1);
    EXPECT_EQ(link.out, QByteArray());
    EXPECT_EQ(link.err, "zandrel decoder: Could not write file: \"decode.js\"!\nIt is a symbolic link\n");
    EXPECT_FALSE(QFile::exists(workPath("elsewhere.js")));

    const TCommandRun missing = Run({"decoder", "--form", "element", "--directory", workPath("missing")});
    EXPECT_EQ(missing.exitCode, 1);
    // The message names the full path of the file and not just the folder, with the system's
    // reason on a line of its own after it.
    EXPECT_TRUE(missing.err.contains(("\"" + workPath("missing/zandrel.js") + "\"!\n").toUtf8()))
        << missing.err.toStdString();
    EXPECT_TRUE(missing.err.endsWith("No such file or directory\n")) << missing.err.toStdString();
}

TEST_F(CommandLineTest, AStandardOutputThatTakesNothingIsToldAndFails) {
    // Linux offers this device, on which a write fails for lack of space; other systems may have
    // none, and the test is skipped there.
    if (!QFile::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    for (const QStringList& arguments : {QStringList{"decoder", "--form", "inline"}, QStringList{"code", "a@b"}}) {
        const TCommandRun run = RunProgram(ZANDREL_PROGRAM_FILE, arguments, home(), workPath(""), "/dev/full");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "zandrel: Could not write the standard output: No space left on device\n");
    }
}

TEST_F(CommandLineTest, ProtectRewritesThePagesWithTheGivenOptionsAndExitsWithTheSitesStatus) {
    ASSERT_TRUE(QDir(workPath("")).mkpath("site/locked"));
    // The page holds the address twice, as the link's target and as its text. The capital letters
    // of the tag and the single quotes round the attribute show that the HTML need not be in one
    // fixed style, and the line ends are CR LF.
    const QByteArray page = "<html><head><title>Contact</title></head>\r\n"
                            "<body><A HREF='mailto:jo@ex.org?subject=Hi'>jo@ex.org</A></body></html>\r\n";
    WriteFileBytes(workPath("site/index.html"), page);
    WriteFileBytes(workPath("site/locked/page.htm"), page);
    ASSERT_TRUE(QFile::setPermissions(workPath("site/locked/page.htm"), QFile::ReadOwner));

    const TCommandRun dry = Run({"protect", "--dry-run", "site"});
    EXPECT_EQ(dry.exitCode, 1) << dry.out.toStdString() << dry.err.toStdString();
    // A dry run may change no byte of a page, and may not leave the decoder file that the element
    // form, the default, would need.
    EXPECT_EQ(ReadFileBytes(workPath("site/index.html")), page);
    EXPECT_FALSE(QFile::exists(workPath("site/zandrel.js")));

    const TCommandRun run =
        Run({"protect", "--form", "script", "--key", "200", "--fallback", "ask us", "--", "site/index.html"});
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    // The link's target counts as the link and its content as the address text, which gives one of
    // each.
    EXPECT_TRUE(run.out.endsWith("1 link and 1 address text in 1 file protected\n")) << run.out.toStdString();
    const QByteArray protectedPage = ReadFileBytes(workPath("site/index.html"));
    EXPECT_TRUE(protectedPage.contains("Decode('") && protectedPage.contains("'200:")) << protectedPage.toStdString();
    EXPECT_TRUE(protectedPage.contains(">ask us</span>")) << protectedPage.toStdString();
    EXPECT_FALSE(protectedPage.contains("jo@ex.org"));
    EXPECT_TRUE(QFile::exists(workPath("site/decode.js")));

    // The page it may not write is named on standard error, and the status says so.
    const TCommandRun locked = Run({"protect", "site"});
    EXPECT_EQ(locked.exitCode, 1);
    EXPECT_TRUE(locked.err.contains("page.htm: You have no permission to write it")) << locked.said();
    EXPECT_EQ(ReadFileBytes(workPath("site/locked/page.htm")), page);
}

TEST(ProtectArguments, OptionsReachTheSiteAsGiven) {
    // The request is looked at directly, without a run of the program. This first one pins the
    // defaults: the element form, a real run, no key, which leaves the choice to a random draw,
    // and addresses outside of links not asked for.
    const TProtectRequest plain = ParseProtectArguments({"public/"});
    EXPECT_EQ(plain.paths, QStringList{"public/"});
    EXPECT_EQ(plain.options.form, TLinkForm::Element);
    EXPECT_FALSE(plain.options.dryRun);
    EXPECT_FALSE(plain.options.key.has_value());
    EXPECT_FALSE(plain.options.allAddresses);
    EXPECT_EQ(plain.options.fallback, QString());

    const TProtectRequest all = ParseProtectArguments(
        {"--form", "script", "a", "--dry-run", "--key=128", "--all-addresses", "--fallback", "ask us", "--", "-b"});
    // Paths and options may be mixed, and after "--" even "-b" is a path. The paths keep their
    // order.
    EXPECT_EQ(all.paths, (QStringList{"a", "-b"}));
    EXPECT_EQ(all.options.form, TLinkForm::Script);
    EXPECT_TRUE(all.options.dryRun);
    EXPECT_EQ(all.options.key, 128);
    EXPECT_TRUE(all.options.allAddresses);
    EXPECT_EQ(all.options.fallback, "ask us");
    EXPECT_EQ(all.options.decoderUrl, QString());

    // A slash is added where the URL has none at its end, so that a file name can be put right
    // behind it. One that is there is not doubled, and the port and the "%20" stay as written.
    for (const auto& [given, taken] : {std::pair{"https://example.org/js", "https://example.org/js/"},
                                       std::pair{"http://ex.org:8080/", "http://ex.org:8080/"},
                                       std::pair{"/static/js%20files/", "/static/js%20files/"}})
        EXPECT_EQ(ParseProtectArguments({"--decoder-url", given, "a"}).options.decoderUrl, taken);
}

TEST(StartsWindow, OnlyWithoutArgumentsOrWithQtsOwnOptions) {
    // Qt takes its options with one dash or two, and the value after a blank or after "=".
    // "fusion" after "-style" is thus a value and lets the window start, while "extra" behind it
    // is an argument of its own and does not. A lone "-" is an argument as well.
    const struct {
        QStringList arguments;
        bool window;
    } cases[] = {
        {{}, true},
        {{"-style", "fusion"}, true},
        {{"--style", "fusion"}, true},
        {{"-style=fusion", "-reverse"}, true},
        {{"-platform", "offscreen", "--stylesheet", "a.qss", "-session", "x"}, true},
        {{"--help"}, false},
        {{"-h"}, false},
        {{"help"}, false},
        {{"--version"}, false},
        {{"code", "a@b"}, false},
        {{"-style", "fusion", "extra"}, false},
        {{"index.html"}, false},
        {{"-"}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StartsWindow(c.arguments), c.window) << c.arguments.join(' ').toStdString();
}

TEST_F(CommandLineTest, QtsOwnOptionsStillStartTheWindow) {
    // The fixture's home has to be empty at the end, so this run needs another one.
    const QTemporaryDir windowHome; // the window makes its settings folder
    QProcess program;
    program.setProcessEnvironment(HeadlessEnvironment(windowHome.path()));
    program.start(ZANDREL_PROGRAM_FILE, {"-platform", "offscreen", "--style", "fusion"});
    ASSERT_TRUE(program.waitForStarted());
    // A command or a refusal ends at once; the window stays until it is closed.
    EXPECT_FALSE(program.waitForFinished(1500)) << program.readAllStandardError().toStdString();
    // The window would not end by itself. Waiting after the kill makes sure that the process is
    // gone before its home is removed.
    program.kill();
    program.waitForFinished();
}

TEST_F(CommandLineTest, TheWindowWithoutADisplaySaysSoInOneLineAndPointsToTheCommands) {
    const std::string said =
        "zandrel: The window needs a display; the commands (\"zandrel --help\") run without one.\n";
    struct Case {
        const char* name;
        const char* value; // nullptr: nothing more than the headless environment
    };
    // The rows stand for no display at all, the X11 platform asked for by name without a display,
    // and a display name that leads nowhere.
    const Case cases[] = {{"DISPLAY", nullptr}, {"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", "no-such-display"}};
    for (const Case& c : cases) {
        QProcessEnvironment environment = home();
        if (c.value)
            environment.insert(c.name, c.value);
        const TCommandRun run = Run({}, environment);
        EXPECT_EQ(run.exitCode, 1) << c.name << "=" << (c.value ? c.value : "") << ": " << run.said();
        // The whole of standard error is compared, so lines that Qt itself would print about its
        // platform plugins may not appear beside the program's own.
        EXPECT_EQ(run.err.toStdString(), said) << c.name << "=" << (c.value ? c.value : "");
        EXPECT_EQ(run.out, "");
    }
    QProcessEnvironment german = home();
    german.insert("LANGUAGE", "de");
    german.insert("LANG", "de_DE.UTF-8");
    // The message has to be translated although no window comes up, and Qt's own options on the
    // command line must lead to the same message as none.
    EXPECT_EQ(QString::fromUtf8(Run({"-style", "fusion"}, german).err),
              "zandrel: Das Fenster braucht eine Anzeige; die Befehle („zandrel --help“) laufen ohne sie.\n");
}

} // namespace

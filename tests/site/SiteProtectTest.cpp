// Protecting a whole site on disk: which files change and how, what is left and reported, the
// decoders placed once per path, dry runs, second runs and the exit status.
#include "site/SiteProtect.h"
#include "SiteFixture.h"
#include "main/ScriptTexts.h"
#include "support/FullFileSystem.h"
#include "support/HarvesterCheck.h"
#include "support/Printers.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstring>

#include <QRandomGenerator>
#include <QThread>

#include <atomic>
#include <fcntl.h>
#include <pty.h>
#include <set>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>

namespace {

// Captures the run of "../" and the decoder's name, so "../../zandrel.js" gives "../../" and
// "zandrel". A tag with a full address does not match. The same expression lists the tags and
// strips them, so a decoder tag spelt in another way would count as a change to the page.
const QRegularExpression
    DecoderTag(QStringLiteral("<script src=\"((?:\\.\\./)*)(decode|zandrel)\\.js\"(?: defer=\"defer\")?></script>"));

// The decoders' script tags that the page loads, as "prefix name" (say "../zandrel").
QStringList DecoderTags(const QByteArray& page) {
    // Repeats and order are kept, so a decoder loaded twice shows up twice and a comparison with
    // the expected list fails.
    QStringList tags;
    for (const QRegularExpressionMatch& m : DecoderTag.globalMatch(QString::fromLatin1(page)))
        tags << m.captured(1) + m.captured(2);
    return tags;
}

// Whether the page after protection is the original with each link replaced by a fragment and
// the decoders' tags added, and not one byte changed elsewhere.
testing::AssertionResult DiffersOnlyAtLinksAndTags(const SitePage& page, const QByteArray& after) {
    // Latin-1 turns each byte into one character and back again, so a page in any encoding comes
    // through unchanged and the offsets below count bytes.
    const QByteArray rest = QString::fromLatin1(after).remove(DecoderTag).toLatin1();
    const QByteArray& original = page.bytes;
    qsizetype from = 0; // in the original, after the last link
    qsizetype at = 0;   // in the rest, where that place now is
    // Walks both texts in step. For an original "A", link, "B" and a rest "A", fragment, "B", it
    // compares "A", finds "B" in the rest and takes what lies in between as the fragment.
    for (int i = 0; i < page.links.size(); ++i) {
        const qsizetype link = original.indexOf(page.links[i], from);
        if (link < 0)
            return testing::AssertionFailure() << "the fixture lacks link " << i;
        // This matters for the first link. For later ones the same stretch was already found as
        // the end of the previous fragment, and here it is stepped over.
        const QByteArray before = original.mid(from, link - from);
        if (rest.mid(at, before.size()) != before)
            return testing::AssertionFailure() << "differs before link " << i << ": " << rest.mid(at).toStdString();
        at += before.size();
        from = link + page.links[i].size();
        // The next link, or the end of the page after the last one, bounds the unchanged stretch
        // that must follow the fragment.
        const qsizetype next = i + 1 < page.links.size() ? original.indexOf(page.links[i + 1], from) : original.size();
        // The fragment's length is unknown, so its end is where the following original text first
        // appears. That text must not be empty or occur inside the fragment: two links with
        // nothing between them would give an empty fragment and fail below.
        const qsizetype end = rest.indexOf(original.mid(from, next - from), at);
        if (end < 0)
            return testing::AssertionFailure() << "differs after link " << i << ": " << rest.mid(at).toStdString();
        const QByteArray fragment = rest.mid(at, end - at);
        if (!fragment.startsWith("<a ") && !fragment.startsWith("<script"))
            return testing::AssertionFailure() << "link " << i << " became " << fragment.toStdString();
        at = end;
    }
    // Compares up to the end of both texts, so anything appended after the last link is caught
    // too. For a page with no links this one check compares the whole page.
    if (rest.mid(at) != original.mid(from))
        return testing::AssertionFailure() << "differs after the last link: " << rest.mid(at).toStdString();
    return testing::AssertionSuccess();
}

// What one run gave back. The status starts at -1, which no test here expects, and err stays empty
// unless the run was made with the two streams apart.
struct SiteRun {
    int status = -1;
    QStringList lines;
    QString err;
};

// Each test gets a temporary folder of its own with a newly built site, so a test may change or
// damage the tree freely. What symbolic links lead to lies in "elsewhere", next to the site and
// not below it.
class SiteProtectTest : public testing::Test {
protected:
    // A fatal failure here makes googletest skip the test's body, so no test runs on a half-built
    // site.
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        ASSERT_EQ(BuildSite(site(), FDir.filePath("elsewhere")), QString());
    }

    // Without a name this is the site's folder itself, with no slash at the end. Report lines
    // begin with the paths in just this form, so the tests also build expected lines with it.
    QString site(const QString& name = QString()) const {
        return FDir.filePath(QStringLiteral("site")) + (name.isEmpty() ? QString() : '/' + name);
    }

    // The report and the errors and notes in one, in their order; apart with apart.
    SiteRun protect(const QStringList& paths, TSiteProtectOptions options = {}, bool apart = false) const {
        SiteRun run;
        QString out;
        QTextStream outStream(&out);
        QTextStream errStream(&run.err);
        // Unless the streams are to be apart, errors go through the same stream as the report. Two
        // streams on one string could not be relied on to keep the order in which lines were
        // written.
        run.status = ProtectSite(paths, options, outStream, apart ? errStream : outStream);
        outStream.flush();
        errStream.flush();
        run.lines = out.split('\n');
        // Text that ends in a line feed splits into its lines and one empty string. Taking that
        // off leaves one entry a line and at the same time checks that the last line was ended.
        EXPECT_EQ(run.lines.takeLast(), QString()) << "every line ends";
        return run;
    }

    SiteRun protectSite(TLinkForm form = TLinkForm::Element) const {
        TSiteProtectOptions options;
        options.form = form;
        return protect({site()}, options);
    }

    QTemporaryDir FDir;
};

// The mask keeps the permission bits with set-user-ID, set-group-ID and sticky, and drops the file
// type. A symbolic link is followed, and a path that cannot be read gives a value no real mode
// equals.
mode_t Mode(const QString& path) {
    struct stat st = {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

// The files named at the start of the report's lines, without the site's folder.
QStringList ReportedFiles(const SiteRun& run, const QString& site) {
    QStringList files;
    // A line such as "<site>/index.html: reason" gives "index.html". The closing summary does not
    // begin with the folder and is passed over, and a file with two lines is listed twice, in the
    // order of the report.
    for (const QString& line : run.lines)
        if (line.startsWith(site))
            files << line.mid(site.size() + 1).section(QStringLiteral(": "), 0, 0);
    return files;
}

TEST_F(SiteProtectTest, ProtectsEachPageAndReportsEachFileThatItLeftWithTheReason) {
    const SiteRun run = protectSite();
    EXPECT_EQ(run.status, 1);
    ASSERT_FALSE(run.lines.isEmpty());
    EXPECT_EQ(run.lines.last(), QStringLiteral("8 links and 1 address text in 4 files protected"));
    // "index.html" comes twice because it has two notes. The link "blog/2024/home.html" is missing
    // since its target lies inside the folder, so it is no failure.
    EXPECT_EQ(ReportedFiles(run, site()),
              (QStringList{"index.html", "index.html", "outside.html", "readonly.html", "utf16.html"}))
        << run.lines.join('\n').toStdString();
    EXPECT_TRUE(run.lines.contains(site("outside.html: It is a symbolic link that leads out of the folder")));
    EXPECT_TRUE(run.lines.contains(site("readonly.html: You have no permission to write it")));
    const QStringList index = run.lines.filter(site("index.html: "));
    ASSERT_EQ(index.size(), 2);
    EXPECT_TRUE(index[0].contains(QLatin1String("title"))) << "the dropped attribute is named";
    EXPECT_EQ(index[1], site("index.html: mail addresses stay readable in the page, on lines 11, 13"))
        << "the mail link in a comment and the one in a script";

    // A page that is reported as left must be the same byte for byte, not merely lack decoder
    // tags.
    for (const SitePage& page : LeftSitePages())
        EXPECT_EQ(ReadFileBytes(site(page.name)), page.bytes) << page.name.toStdString();
    EXPECT_TRUE(QFileInfo(site("outside.html")).isSymLink());
    EXPECT_TRUE(QFileInfo(site("blog/2024/home.html")).isSymLink());
    // This is the page that "outside.html" leads to. Writing through the link would change it
    // without changing anything below the site's folder.
    EXPECT_EQ(ReadFileBytes(FDir.filePath("elsewhere/ext.html")), "<a href=\"mailto:kai@example.org\">Kai</a>\n");
    EXPECT_EQ(Mode(site("readonly.html")), 0444u);
    EXPECT_EQ(Mode(site("index.html")), 0640u) << "the page keeps its mode";

    // One decoder in the folder that was named serves the pages at every depth; they reach it
    // through their "../" prefixes.
    EXPECT_EQ(ReadFileBytes(site("zandrel.js")), ElementDecoderFileText().toLatin1());
    EXPECT_FALSE(QFileInfo::exists(site("decode.js"))) << "no page loads it";
}

TEST_F(SiteProtectTest, TheDecodersAddressGoesIntoEveryAddedTag) {
    TSiteProtectOptions options;
    options.decoderUrl = QStringLiteral("https://example.org/js/");
    EXPECT_EQ(protect({site()}, options).status, 1) << "the left pages";
    // One page at the top and one two folders down: with a full address the tag is the same in
    // both, where a relative path would differ.
    for (const char* name : {"index.html", "blog/2024/post.html"}) {
        const QByteArray after = ReadFileBytes(site(name));
        EXPECT_TRUE(after.contains("<script src=\"https://example.org/js/zandrel.js\" defer=\"defer\"></script>"))
            << after.toStdString();
        EXPECT_EQ(DecoderTags(after), QStringList()) << "no tag with a relative path";
    }
}

// The policy's source list has only 'self', which does not permit inline scripts. The dry run
// comes first, while the page is sure to be untouched, and must give the same reason and status as
// the real run.
TEST_F(SiteProtectTest, TheScriptFormRefusesAPageWhosePolicyStopsInlineScriptsAndADryRunSaysTheSame) {
    const QByteArray page = "<html><head><meta http-equiv=\"Content-Security-Policy\" content=\"script-src 'self'\">"
                            "</head><body><a href=\"mailto:jo@ex.org\">x</a></body></html>";
    WriteFileBytes(site("policy.html"), page);
    const QString reason = site("policy.html: its content security policy allows no inline script "
                                "(script-src 'self'), which the script form needs: use --form element");
    TSiteProtectOptions options;
    options.form = TLinkForm::Script;
    for (const bool dryRun : {true, false}) {
        SCOPED_TRACE(dryRun ? "dry run" : "run");
        options.dryRun = dryRun;
        const SiteRun run = protect({site("policy.html")}, options);
        const QStringList said = run.lines + run.err.split('\n');
        EXPECT_TRUE(said.contains(reason)) << said.join('\n').toStdString();
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(ReadFileBytes(site("policy.html")), page);
        // The refused page is the only one in the run, so no page loads a decoder and none may be
        // written.
        EXPECT_FALSE(QFileInfo::exists(site("decode.js")));
    }
}

// Each form with the decoders that every page must then load (a page with an address text coded
// needs "zandrel.js" in the script form as well).
struct FormCase {
    const char* name;
    TLinkForm form;
    // One list for each depth at which a page stands: the site's folder, one folder down and two
    // folders down. The prefix therefore grows from nothing to "../" to "../../".
    QStringList homeTags, legacyTags, postTags;
};

// Googletest finds this by argument-dependent lookup and prints the form's name in failures, where
// it would otherwise dump the bytes of the struct.
void PrintTo(const FormCase& c, std::ostream* out) {
    *out << c.name;
}

// Adds the form as a parameter to the same fixture, so every test below runs once for each form,
// each time on a new site.
class SiteProtectForm : public SiteProtectTest, public testing::WithParamInterface<FormCase> {};

TEST_P(SiteProtectForm, EachPageDiffersOnlyAtItsLinksAndTheAddedTagsAndShowsNoAddressOfALink) {
    const FormCase& c = GetParam();
    protectSite(c.form);
    // Pages that are not in this map are still compared with their originals; only their decoder
    // tags go unchecked.
    const std::map<QString, QStringList> tags{
        {"index.html", c.homeTags}, {"old/legacy.htm", c.legacyTags}, {"blog/2024/post.html", c.postTags}};
    for (const SitePage& page : HandledSitePages()) {
        SCOPED_TRACE(page.name.toStdString());
        const QByteArray after = ReadFileBytes(site(page.name));
        if (page.xhtml && c.form == TLinkForm::Script) {
            EXPECT_EQ(after, page.bytes) << "the script form cannot work in XHTML";
            continue;
        }
        EXPECT_TRUE(DiffersOnlyAtLinksAndTags(page, after));
        if (tags.count(page.name)) {
            EXPECT_EQ(DecoderTags(after), tags.at(page.name));
        }
        // The harvester reads the protected bytes as a collector would. No address of a page may
        // stand in both of its lists, since one loop wants it gone and the other wants it found.
        const QStringList harvested = HarvestAddresses(after);
        for (const QString& address : page.linkAddresses)
            EXPECT_FALSE(harvested.contains(address)) << address.toStdString();
        for (const QString& address : page.keptAddresses)
            EXPECT_TRUE(harvested.contains(address)) << address.toStdString() << " is not a link and stays";
    }
}

TEST_P(SiteProtectForm, ASecondRunChangesNoByteAndWritesNoDecoderAgain) {
    protectSite(GetParam().form);
    const auto before = TreeSnapshot(site());
    // The inode is compared as well as the bytes: a decoder replaced by an identical new file
    // would leave the snapshot equal but show another inode. "zandrel.js" exists in both forms,
    // because the coded address text in "index.html" needs it even in the script form.
    struct stat decoder = {};
    ASSERT_EQ(::stat(QFile::encodeName(site("zandrel.js")).constData(), &decoder), 0);
    const SiteRun again = protectSite(GetParam().form);
    EXPECT_EQ(again.lines.last(), QStringLiteral("0 links in 0 files protected"));
    EXPECT_EQ(TreeSnapshot(site()), before);
    struct stat now = {};
    ASSERT_EQ(::stat(QFile::encodeName(site("zandrel.js")).constData(), &now), 0);
    EXPECT_EQ(now.st_ino, decoder.st_ino) << "rewritten with the same bytes";
}

TEST_P(SiteProtectForm, ADryRunChangesNothingAndSaysWhatARunWouldChange) {
    // The dry run has to come before the real one here. After a real run there would be no links
    // left to announce.
    const auto before = TreeSnapshot(site());
    TSiteProtectOptions options;
    options.form = GetParam().form;
    options.dryRun = true;
    const SiteRun dry = protect({site()}, options);
    EXPECT_EQ(TreeSnapshot(site()), before);
    EXPECT_TRUE(dry.lines.contains(site("blog/2024/post.html: would be changed (links: 1, address texts: 0)")))
        << dry.lines.join('\n').toStdString();
    EXPECT_EQ(dry.lines.filter(QRegularExpression(QStringLiteral(": would be changed \\(links: 4, address "))).size(),
              1);
    EXPECT_TRUE(dry.lines.contains(site("zandrel.js: would be written")));
    // Only the script form loads "decode.js", so a dry run in the element form must not announce
    // it.
    EXPECT_EQ(dry.lines.contains(site("decode.js: would be written")), GetParam().form == TLinkForm::Script);

    options.dryRun = false;
    const SiteRun real = protect({site()}, options);
    EXPECT_EQ(dry.status, real.status);
    // The summaries may differ in the verb alone, so the counts of a dry run are those of the run
    // that follows: "in 4 files protected" against "in 4 files would be protected".
    EXPECT_EQ(dry.lines.last(), QString(real.lines.last()).replace("protected", "would be protected"));
}

// In the script form "index.html" loads both decoders, "decode" for its links and "zandrel" for
// its address text. The lambda turns the name into the test's suffix, so it may hold only
// characters that a test name allows.
INSTANTIATE_TEST_SUITE_P(
    Forms, SiteProtectForm,
    testing::Values(FormCase{"Element", TLinkForm::Element, {"zandrel"}, {"../zandrel"}, {"../../zandrel"}},
                    FormCase{"Script", TLinkForm::Script, {"decode", "zandrel"}, {"../decode"}, {"../../decode"}}),
    [](const testing::TestParamInfo<FormCase>& info) { return std::string(info.param.name); });

TEST_F(SiteProtectTest, DecodersGoIntoEachFolderPathAndBesideEachFilePathOnlyWhenAPageLoadsThem) {
    TSiteProtectOptions options;
    options.form = TLinkForm::Script;
    const SiteRun run = protect({site("blog"), site("old/legacy.htm")}, options);
    // "home.html" was harmless when the whole site was named. Now the folder is "blog", and the
    // link's target lies outside it. The three links are one in "post.html" and two in
    // "legacy.htm".
    EXPECT_EQ(run.lines, (QStringList{site("blog/2024/home.html: It is a symbolic link that leads out of the folder"),
                                      "3 links in 2 files protected"}));
    EXPECT_EQ(run.status, 1);
    // The prefix is counted from the path that was named, not from the site: "post.html" is one
    // folder below "blog", and "legacy.htm" was named itself, so its decoder stands beside it.
    EXPECT_EQ(DecoderTags(ReadFileBytes(site("blog/2024/post.html"))), QStringList{"../decode"});
    EXPECT_EQ(DecoderTags(ReadFileBytes(site("old/legacy.htm"))), QStringList{"decode"});
    for (const char* decoder : {"blog/decode.js", "old/decode.js"})
        EXPECT_EQ(ReadFileBytes(site(decoder)), DecoderFileText().toLatin1()) << decoder;
    for (const char* missing : {"blog/zandrel.js", "old/zandrel.js", "decode.js", "zandrel.js"})
        EXPECT_FALSE(QFileInfo::exists(site(missing))) << missing;
}

// "blog" is covered by the site's folder. Handling it by itself too would count its page twice or
// place a second decoder there, so the counts, the prefix and the missing file are each checked.
TEST_F(SiteProtectTest, APathInsideAnotherProtectsItsPagesOnceForTheOuterPath) {
    const SiteRun run = protect({site(), site("blog")});
    EXPECT_EQ(run.lines.last(), QStringLiteral("8 links and 1 address text in 4 files protected"));
    EXPECT_EQ(DecoderTags(ReadFileBytes(site("blog/2024/post.html"))), QStringList{"../../zandrel"});
    EXPECT_FALSE(QFileInfo::exists(site("blog/zandrel.js")));
}

TEST_F(SiteProtectTest, WhenEveryPageIsHandledTheStatusIsZero) {
    const SiteRun run = protect({site("old")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.lines, QStringList{"2 links in 1 file protected"});
    EXPECT_EQ(DecoderTags(ReadFileBytes(site("old/legacy.htm"))), QStringList{"zandrel"});
}

TEST_F(SiteProtectTest, APageIsLeftWhenTheDecoderItLoadsCannotBeWritten) {
    // A folder that already has the decoder's name makes it impossible to put the file there.
    ASSERT_TRUE(QDir().mkdir(site("old/zandrel.js")));
    const SiteRun run = protect({site("old")});
    EXPECT_EQ(run.status, 1);
    ASSERT_EQ(run.lines.size(), 3) << run.lines.join('\n').toStdString();
    // The decoder's failure is told before the page that depends on it. The page stays as it was,
    // since a protected page without its decoder could not show its links.
    EXPECT_TRUE(run.lines[0].startsWith(site("old/zandrel.js: ")));
    EXPECT_EQ(run.lines[1], site("old/legacy.htm: A decoder that it loads could not be written"));
    EXPECT_EQ(run.lines[2], QStringLiteral("0 links in 0 files protected"));
    // Index 1 must be "old/legacy.htm", so this line relies on the order in which the fixture
    // lists its pages.
    EXPECT_EQ(ReadFileBytes(site("old/legacy.htm")), HandledSitePages()[1].bytes);
}

TEST_F(SiteProtectTest, APageThatCannotBeReplacedIsReportedAndStaysWhole) {
    const QString disk = FDir.filePath(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkpath(disk));
    FullFileSystem full(disk);
    if (!full.mounted())
        GTEST_SKIP() << full.skipReason().toStdString();
    const SitePage page = HandledSitePages()[0];
    // The decoder is put there with its final bytes before the disk is filled. It then needs no
    // writing, and the failure falls on the page itself.
    WriteFileBytes(disk + QStringLiteral("/zandrel.js"), ElementDecoderFileText().toLatin1());
    WriteFileBytes(disk + QStringLiteral("/index.html"), page.bytes);
    ASSERT_TRUE(full.fill()) << full.skipReason().toStdString();
    const SiteRun run = protect({disk});
    EXPECT_EQ(run.status, 1);
    ASSERT_EQ(run.lines.size(), 2) << run.lines.join('\n').toStdString() << "; no notes for a page left as it was";
    EXPECT_TRUE(run.lines[0].startsWith(disk + QStringLiteral("/index.html: "))) << run.lines[0].toStdString();
    EXPECT_EQ(run.lines[1], QStringLiteral("0 links in 0 files protected"));
    EXPECT_EQ(ReadFileBytes(disk + QStringLiteral("/index.html")), page.bytes);
}

// Pages are protected many at a time; what is reported still comes in the walk's order.
TEST_F(SiteProtectTest, ManyPagesAreProtectedAndReportedInTheWalksOrder) {
    const QString many = FDir.filePath(QStringLiteral("many"));
    QStringList expected;
    for (int i = 0; i < 150; ++i) {
        // Padding to three digits makes the order of the names that of the numbers, so the
        // expected list can be built in the same loop.
        const QString name = many + QStringLiteral("/p%1.html").arg(i, 3, 10, QLatin1Char('0'));
        WriteFileBytes(name, QStringLiteral("<p><a href=\"mailto:u%1@example.org\">u</a></p>\n").arg(i).toUtf8());
        if (i % 7 == 3) {
            ASSERT_EQ(::chmod(QFile::encodeName(name).constData(), 0444), 0);
            expected << name + QStringLiteral(": You have no permission to write it");
        }
    }
    // The read-only pages are 3, 10 and so on up to 143, which is 21, leaving 129 pages with one
    // link each. Both "%1" marks take the same number.
    const qsizetype written = 150 - expected.size();
    expected << QStringLiteral("%1 links in %1 files protected").arg(written);
    const SiteRun run = protect({many});
    EXPECT_EQ(run.lines, expected);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(DecoderTags(ReadFileBytes(many + QStringLiteral("/p149.html"))), QStringList{"zandrel"});
}

// Each number gives a different address, so comparing a file with this text tells both which page
// it is and whether it is still unprotected.
QByteArray LinkPage(int i) {
    return QStringLiteral("<p><a href=\"mailto:u%1@example.org\">u</a></p>\n").arg(i).toUtf8();
}

QString PageName(const QString& folder, int i) {
    return folder + QStringLiteral("/p%1.html").arg(i, 4, 10, QLatin1Char('0'));
}

void WritePages(const QString& folder, int count) {
    for (int i = 0; i < count; ++i)
        WriteFileBytes(PageName(folder, i), LinkPage(i));
}

QByteArray Bytes(const QString& path) {
    return QFile::encodeName(path);
}

// Runs the site's protection on a thread of its own while meddle is called again and again, and
// returns once both have ended.
SiteRun ProtectWhile(const std::function<SiteRun()>& protect, const std::function<void()>& meddle) {
    std::atomic<bool> done{false};
    SiteRun run;
    std::thread runner([&] {
        run = protect();
        done = true;
    });
    while (!done)
        meddle();
    runner.join();
    return run;
}

// A folder above a page swapped for a link out of the tree, while the run goes on, leads no write
// out of the tree: the pages are read and replaced through the folders that the walk opened.
TEST_F(SiteProtectTest, AFolderSwappedForALinkOutOfTheTreeDuringTheRunLeadsNoWriteThere) {
    const QString out = FDir.filePath(QStringLiteral("swout"));
    // The outside folder holds pages with the same names as those in "z_sub", so a write that went
    // through the swapped link would find a page there to change.
    WritePages(out, 40);
    const auto outside = TreeSnapshot(FDir.filePath(QStringLiteral("swout")));
    const QString tree = FDir.filePath(QStringLiteral("sw"));
    const QByteArray sub = Bytes(tree + QStringLiteral("/z_sub")), real = sub + ".real";
    for (int round = 0; round < 4; ++round) {
        // The 400 pages that sort first keep the run busy while the folder behind them is swapped.
        // Writing them anew each round also makes them unprotected again, which the wait below
        // depends on.
        WritePages(tree + QStringLiteral("/a_first"), 400);
        WritePages(tree + QStringLiteral("/z_sub"), 40);
        // From when the walk is over and the first page written, as a deploy script might do it.
        ProtectWhile([&] { return protect({tree}); },
                     [&] {
                         // While the first page still has its original text, no swap is made. Once
                         // it differs, every call swaps the folder out and back.
                         if (ReadFileBytes(PageName(tree + QStringLiteral("/a_first"), 0)) == LinkPage(0))
                             return;
                         ASSERT_EQ(::rename(sub.constData(), real.constData()), 0);
                         ASSERT_EQ(::symlink(Bytes(out).constData(), sub.constData()), 0);
                         // Leaves the link in place for five milliseconds so that the run can come
                         // upon it. The steps after it restore the real folder before the call
                         // returns, so the next round writes its pages into the tree.
                         QThread::usleep(5000);
                         ASSERT_EQ(::unlink(sub.constData()), 0);
                         ASSERT_EQ(::rename(real.constData(), sub.constData()), 0);
                     });
        ASSERT_EQ(TreeSnapshot(out), outside) << "round " << round;
    }
}

// Pages removed or replaced by another program during the run stay so: none comes back, and none
// of the other program's is overwritten.
TEST_F(SiteProtectTest, APageRemovedOrReplacedDuringTheRunIsNeitherBroughtBackNorOverwritten) {
    const QString many = FDir.filePath(QStringLiteral("many"));
    constexpr int Pages = 1500;
    WritePages(many, Pages);
    // A fixed seed repeats the sequence of picks. How they fall against the run's progress still
    // varies.
    QRandomGenerator random(20250101);
    std::set<int> removed, replaced;
    const SiteRun run = ProtectWhile(
        [&] { return protect({many}); },
        [&] {
            const int i = int(random.bounded(Pages));
            // Each page is meddled with once. A second unlink of a removed page would fail the
            // assertion, and a page counted as replaced must not be removed later.
            if (removed.count(i) || replaced.count(i))
                return;
            const QString page = PageName(many, i);
            if (i % 2 == 0) {
                ASSERT_EQ(::unlink(Bytes(page).constData()), 0);
                removed.insert(i);
                return;
            }
            // The new page is written under another name and renamed over the old one, so the run
            // finds either the whole old page or the whole new one.
            WriteFileBytes(many + QStringLiteral("/new"), "<p>mine</p>\n");
            ASSERT_EQ(::rename(Bytes(many + QStringLiteral("/new")).constData(), Bytes(page).constData()), 0);
            replaced.insert(i);
        });
    // If the run ended before both kinds of change had happened, the checks below would prove
    // nothing.
    ASSERT_FALSE(removed.empty() || replaced.empty());
    for (int i : removed)
        EXPECT_FALSE(QFileInfo::exists(PageName(many, i))) << i << " came back";
    for (int i : replaced)
        EXPECT_EQ(ReadFileBytes(PageName(many, i)), "<p>mine</p>\n") << i;
    // Every line but the summary must give one of these three reasons. The sum does not ask for a
    // line about each page that was meddled with.
    EXPECT_EQ(run.lines.filter(QStringLiteral(": It changed while it was being protected")).size() +
                  run.lines.filter(QStringLiteral(": It was removed while it was being protected")).size() +
                  run.lines.filter(QStringLiteral(": No such file or directory")).size(),
              run.lines.size() - 1)
        << run.lines.join('\n').toStdString();
}

// Two names of one file are one page: protected once through the first, the second named the new
// file as well, and the report says so.
TEST_F(SiteProtectTest, TwoNamesOfOneFileAreOnePageProtectedOnce) {
    const QString tree = FDir.filePath(QStringLiteral("a8"));
    WriteFileBytes(tree + QStringLiteral("/p.html"), LinkPage(8));
    for (const char* other : {"q.html", "sub/r.html"}) {
        QDir().mkpath(tree + QStringLiteral("/sub"));
        ASSERT_EQ(::link(Bytes(tree + QStringLiteral("/p.html")).constData(), Bytes(tree + '/' + other).constData()),
                  0);
    }
    const SiteRun run = protect({tree});
    EXPECT_EQ(run.lines, (QStringList{tree + "/q.html: It is another name of " + tree +
                                          "/p.html and now names its protected file as well",
                                      tree + "/sub/r.html: It is another name of " + tree +
                                          "/p.html and now names its protected file as well",
                                      "1 link in 1 file protected"}));
    // Another name of a protected page is a note and not a failure, so the status stays zero.
    EXPECT_EQ(run.status, 0);
    struct stat p = {}, q = {}, r = {};
    ASSERT_EQ(::stat(Bytes(tree + "/p.html").constData(), &p), 0);
    ASSERT_EQ(::stat(Bytes(tree + "/q.html").constData(), &q), 0);
    ASSERT_EQ(::stat(Bytes(tree + "/sub/r.html").constData(), &r), 0);
    // Replacing a file by a rename alone would leave the other names on the old inode. One inode
    // with three names shows that all of them were moved to the new file.
    EXPECT_TRUE(p.st_ino == q.st_ino && p.st_ino == r.st_ino && p.st_nlink == 3) << "still one file";
    EXPECT_EQ(DecoderTags(ReadFileBytes(tree + "/q.html")), QStringList{"zandrel"});
    // The three names and "zandrel.js" make four; a temporary file left behind would be a fifth.
    EXPECT_EQ(TreeSnapshot(tree).size(), 4u) << "no file left over";
}

TEST_F(SiteProtectTest, APageKeepsItsExtendedAttributes) {
    const QByteArray page = Bytes(site("index.html"));
    if (::setxattr(page.constData(), "user.origin", "cms", 3, 0) != 0)
        GTEST_SKIP() << "the temporary folder's file system takes no user attributes: " << std::strerror(errno);
    // An attribute with an empty value is a case of its own: getxattr returns 0 when it is there
    // and -1 when it is missing, so the check below tells the two apart.
    ASSERT_EQ(::setxattr(page.constData(), "user.empty", "", 0, 0), 0);
    protectSite();
    // Three bytes are stored without a terminator; the zeroed buffer supplies it for the string
    // comparison.
    char value[16] = {};
    EXPECT_EQ(::getxattr(page.constData(), "user.origin", value, sizeof value), 3);
    EXPECT_STREQ(value, "cms");
    EXPECT_EQ(::getxattr(page.constData(), "user.empty", value, sizeof value), 0);
    // Without this a page that was never touched would pass, as it would keep its attributes
    // anyway.
    EXPECT_NE(DecoderTags(ReadFileBytes(site("index.html"))), QStringList()) << "protected";
}

// The temporary file of a page, as a killed run leaves it, is removed by the next run, which says
// so; a file of another name is no business of the run's.
TEST_F(SiteProtectTest, TheTemporaryFileOfAPageThatAnEarlierRunLeftIsRemovedAndReported) {
    // The names that count as a run's own: a page's name between a dot and ".zandrel-" with six
    // letters or digits, or a decoder's name between a dot and another dot with six.
    const QStringList ours{".index.html.zandrel-Ab3dE9", "old/.legacy.htm.zandrel-000000", ".zandrel.js.Xy12Qz",
                           ".decode.js.000aaa"};
    // Each of these misses by one thing: four characters instead of six, a file that is no page,
    // no ".zandrel-" mark, no leading dot, five characters, and a script that is no decoder.
    const QStringList others{".index.html.zandrel-Ab3d",  ".notes.txt.zandrel-Ab3dE9", ".index.html.Ab3dE9",
                             "index.html.zandrel-Ab3dE9", ".zandrel.js.Xy12Q",         ".other.js.Xy12Qz"};
    for (const QString& name : ours + others)
        WriteFileBytes(site(name), "copy");
    TSiteProtectOptions dry;
    dry.dryRun = true;
    const SiteRun look = protect({site()}, dry);
    EXPECT_TRUE(look.lines.contains(site(ours[0]) + ": a temporary file that an earlier run left, would be removed"));
    EXPECT_TRUE(QFileInfo::exists(site(ours[0])));
    const SiteRun run = protectSite();
    for (const QString& name : ours) {
        EXPECT_TRUE(run.lines.contains(site(name) + ": a temporary file that an earlier run left, removed"))
            << run.lines.join('\n').toStdString();
        EXPECT_FALSE(QFileInfo::exists(site(name))) << name.toStdString();
    }
    for (const QString& name : others)
        EXPECT_TRUE(QFileInfo::exists(site(name))) << name.toStdString();
    // The files removed are not counted, so the summary is that of a site without leftovers.
    EXPECT_EQ(run.lines.last(), QStringLiteral("8 links and 1 address text in 4 files protected"));
}

TEST_F(SiteProtectTest, ShowsProgressOnlyWhenStandardErrorIsATerminal) {
    EXPECT_EQ(protect({site()}, {}, true).err.count(QStringLiteral("Protecting pages")), 0)
        << "standard error here is no terminal";
    int master = -1, terminal = -1;
    ASSERT_EQ(::openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
    // A copy of the real standard error is kept so that it can be put back after the run. Only the
    // descriptor is pointed at the terminal; the progress text itself is still caught in the run's
    // err.
    const int savedErr = ::dup(STDERR_FILENO);
    ::dup2(terminal, STDERR_FILENO);
    // The first call has already protected the site, so a new one is built for the second, with
    // its own folder for the page outside.
    ASSERT_EQ(BuildSite(site("again"), FDir.filePath("elsewhere2")), QString());
    const SiteRun run = protect({site("again")}, {}, true);
    ::dup2(savedErr, STDERR_FILENO);
    for (int fd : {savedErr, terminal, master})
        ::close(fd);
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("\rProtecting pages: "))) << run.err.toStdString();
    // Six is the four pages that get protected and the two that are left; the symbolic links are
    // not counted.
    EXPECT_TRUE(run.err.contains(QStringLiteral("Protecting pages: 6 of 6")));
    // What follows the last carriage return is what stays on a terminal's line. Progress text
    // there would mean that a message was printed behind it or that it was never cleared.
    for (const QString& line : run.err.split('\n'))
        EXPECT_FALSE(line.section('\r', -1).contains(QStringLiteral("Protecting")))
            << "cleared before a failure is told and at the end";
}

} // namespace

// Finding the pages below the paths to protect: which files, in which order, with which way back
// to the decoders, and which links and files are left with a reason.
#include "site/SiteWalk.h"
#include "support/PrivateMounts.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The part of an entry that the tests compare. The reason is reduced to whether there is one, so
// its wording can change without touching the expected lists.
struct Found {
    QString path;
    QString prefix;
    bool xhtml;
    bool left;
    bool operator==(const Found& other) const {
        return path == other.path && prefix == other.prefix && xhtml == other.xhtml && left == other.left;
    }
};

// Lets GoogleTest show a wrong list as readable entries, such as "site/a/z.htm [../]".
void PrintTo(const Found& found, std::ostream* out) {
    *out << found.path.toStdString() << " [" << found.prefix.toStdString() << "]" << (found.xhtml ? " xhtml" : "")
         << (found.left ? " left" : "");
}

// Cuts the temporary folder off each path: with the base "/tmp/x/" the path "/tmp/x/site/B.HTM"
// becomes "site/B.HTM". The base must end in a slash and the walked path must lie below it, as the
// cut goes by length alone.
std::vector<Found> Walked(const QString& path, const QString& base) {
    std::vector<Found> found;
    for (const TSiteEntry& entry : WalkSite(path).entries)
        found.push_back({entry.path.mid(base.size()), entry.decoderPrefix, entry.xhtml, !entry.problem.isEmpty()});
    return found;
}

// Makes the folders above the file first, so the fixture can name files at any depth in any order.
void Touch(const QString& path) {
    QDir().mkpath(path.left(path.lastIndexOf('/')));
    WriteFileBytes(path, "<p>x</p>");
}

// The target is stored as given, so a relative one counts from the folder of the link, and it need
// not exist.
void Link(const QString& target, const QString& link) {
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);
}

// Four of the files below "site" are pages by name; readme.txt and notes.html.bak are not. The
// "outside" folder is a sibling that only links can lead to.
class SiteWalkTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        for (const char* name : {"site/index.html", "site/B.HTM", "site/a/deep/page.XHTML", "site/a/z.htm",
                                 "site/a/readme.txt", "site/notes.html.bak", "outside/far.html", "outside/f/x.html"})
            Touch(site(name));
    }
    QString site(const QString& name) const { return FDir.filePath(name); }
    QString base() const { return FDir.path() + '/'; }

    QTemporaryDir FDir;
};

TEST_F(SiteWalkTest, FindsThePagesByNameInAStableOrderWithTheWayBackToTheDecoders) {
    // Capitals sort before small letters, and a folder's pages come at the place of the folder's
    // name, so those of "a" stand between B.HTM and index.html. Each folder below the start adds
    // one "../".
    EXPECT_EQ(Walked(site("site"), base()), (std::vector<Found>{{"site/B.HTM", "", false, false},
                                                                {"site/a/deep/page.XHTML", "../../", true, false},
                                                                {"site/a/z.htm", "../", false, false},
                                                                {"site/index.html", "", false, false}}));
    const TSiteTree tree = WalkSite(site("site/"));
    EXPECT_TRUE(tree.isFolder);
    EXPECT_EQ(tree.decoderFolder, site("site/"));
    ASSERT_FALSE(tree.entries.empty());
    EXPECT_EQ(tree.entries[0].path, site("site/B.HTM")) << "no doubled delimiter";
}

TEST_F(SiteWalkTest, LinksInsideTheTreeArePassedOverAndLinksOutOfItAreLeft) {
    Link("../index.html", site("site/a/again.html"));      // a page found as itself
    Link("a", site("site/also-a"));                        // a folder found as itself
    Link(site("outside/far.html"), site("site/far.html")); // out of the tree
    Link("../outside/f", site("site/f"));                  // a folder out of the tree
    Link("missing.html", site("site/gone.html"));          // leads nowhere
    Link(site("outside/far.html"), site("site/far.txt"));  // not a page by its name
    // Of the six links three appear, all as left. The two that lead inside are missing because
    // their targets are found as themselves, and far.txt because its name is no page's. The link
    // "f" is reported even without a page's name, since it leads to a folder.
    const std::vector<Found> found = Walked(site("site"), base());
    EXPECT_EQ(found, (std::vector<Found>{{"site/B.HTM", "", false, false},
                                         {"site/a/deep/page.XHTML", "../../", true, false},
                                         {"site/a/z.htm", "../", false, false},
                                         {"site/f", "", false, true},
                                         {"site/far.html", "", false, true},
                                         {"site/gone.html", "", false, true},
                                         {"site/index.html", "", false, false}}));
}

TEST_F(SiteWalkTest, APathThatIsALinkToAFolderIsWalkedAsThatFolder) {
    Link(site("site"), site("named"));
    const std::vector<Found> found = Walked(site("named"), base());
    ASSERT_EQ(found.size(), 4u);
    // The path keeps the name that the caller gave, not the link's target, so reports speak of
    // what was asked for.
    EXPECT_EQ(found[3], (Found{"named/index.html", "", false, false}));
    // The same page has the same real path whichever way it was reached.
    EXPECT_EQ(WalkSite(site("named")).entries[3].realPath, WalkSite(site("site/index.html")).entries[0].realPath);
}

TEST_F(SiteWalkTest, AFileGivenByItsPathIsOneEntryWithItsDecodersBesideIt) {
    struct Case {
        const char* path;
        bool left;
        const char* decoderFolder;
    };
    Link(site("outside/far.html"), site("site/link.html"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(site("site/pipe.html")).constData(), 0600), 0);
    // A text file named outright is left with a reason, whereas a walk passes it over silently. An
    // empty folder in the last case means that the decoder folder is not checked there.
    for (const Case& c : {Case{"site/a/z.htm", false, "site/a"}, Case{"site/a/readme.txt", true, "site/a"},
                          Case{"site/link.html", true, "site"}, Case{"site/pipe.html", true, "site"},
                          Case{"site/missing.html", true, ""}}) {
        SCOPED_TRACE(c.path);
        const TSiteTree tree = WalkSite(site(c.path));
        EXPECT_FALSE(tree.isFolder);
        ASSERT_EQ(tree.entries.size(), 1u);
        EXPECT_EQ(!tree.entries[0].problem.isEmpty(), c.left) << tree.entries[0].problem.toStdString();
        if (*c.decoderFolder) {
            EXPECT_EQ(tree.decoderFolder, site(c.decoderFolder));
        }
    }
    // The page need not exist for this: a path without a slash has no folder part.
    const TSiteTree relative = WalkSite(QStringLiteral("page.html"));
    EXPECT_EQ(relative.decoderFolder, QString()) << "the current directory";
}

TEST_F(SiteWalkTest, APipeOrAMissingPathIsLeftWithItsReasonAndTheRestIsStillFound) {
    // Opening a pipe for reading normally waits for a writer, so a pipe with a page's name must be
    // told from a file by its type, or a run could hang on it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(site("site/pipe.html")).constData(), 0600), 0);
    const std::vector<Found> found = Walked(site("site"), base());
    ASSERT_EQ(found.size(), 5u);
    EXPECT_EQ(found[4], (Found{"site/pipe.html", "", false, true}));
    // A missing path still gives one entry, so there is something to carry the reason into the
    // report.
    EXPECT_EQ(WalkSite(site("nothing")).entries.size(), 1u);
    EXPECT_FALSE(WalkSite(site("nothing")).entries[0].problem.isEmpty());
}

TEST_F(SiteWalkTest, AFolderMountedIntoItselfIsWalkedOnce) {
    QDir().mkpath(site("site/a/loop"));
    // A mounted folder is no symbolic link, so the handling of links doesn't notice it. Its pages
    // would be found a second time under a/loop; four entries mean that they were not.
    BindMount mount(site("site"), site("site/a/loop"));
    if (!mount.mounted())
        GTEST_SKIP() << mount.skipReason().toStdString();
    EXPECT_EQ(Walked(site("site"), base()).size(), 4u);
}

// The extension must be the very end of the name and include its dot: ".htm" alone counts, while
// "html" and "a.html~" don't.
TEST(PageName, IsOneOfTheThreeExtensionsInAnyLetterCase) {
    for (const char* name : {"a.html", "a.HTML", "a.Htm", "x/y.xhtml", ".htm"})
        EXPECT_TRUE(IsPageName(QLatin1String(name))) << name;
    for (const char* name : {"a.html~", "a.shtml.txt", "a.xht", "html", "a.php"})
        EXPECT_FALSE(IsPageName(QLatin1String(name))) << name;
}

} // namespace

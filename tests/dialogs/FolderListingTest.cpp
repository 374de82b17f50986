/*
 * Checks the order and the content of a folder listing. One test gives the same names to
 * NameOrder::Less and to SortFolderEntries and wants one result from both, so that the pairwise
 * comparison and the sort by keys cannot drift apart. Another mixes folders with archives to fix
 * their grouping, and the last builds a real temporary folder and compares what ReadFolderEntries
 * returns with the kinds expected.
 */
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <tuple>

#include "dialogs/FolderListing.h"
#include "dialogs/NameOrder.h"
#include "support/TestEnv.h"

namespace {

// This file runs twice, under the C locale and under de_DE.UTF-8 (see CMakeLists.txt): the order
// must be the same in both.
TEST(NameOrderTest, NumbersByValueLettersByCollationWhateverTheLocale) {
    // If the environment did not bring the wanted locale, this run would repeat the other one and
    // prove nothing about its own, so the test stops here.
    ASSERT_EQ(QLocale().name(), qEnvironmentVariable("ZANDREL_EXPECT_LOCALE")) << "the locale did not take";
    const struct {
        QStringList given, sorted;
    } cases[] = {
        {{"dir10", "dir2", "dir19", "dir1", "Dir3"}, {"dir1", "dir2", "Dir3", "dir10", "dir19"}},
        {{"visible", "\u00c4pfel", "Zebra", "apfel", "\u00e9t\u00e9", "ete"},
         {"apfel", "\u00c4pfel", "ete", "\u00e9t\u00e9", "visible", "Zebra"}},
        {{"b", "B", "a", "A"}, {"A", "a", "B", "b"}}, // case only: by code point, so the order is total
        {{"sub000010", "sub2", "sub00002"}, {"sub00002", "sub2", "sub000010"}},
    };
    const NameOrder order;
    for (const auto& c : cases) {
        QStringList sorted = c.given;
        std::sort(sorted.begin(), sorted.end(), [&](const QString& a, const QString& b) { return order.Less(a, b); });
        EXPECT_EQ(sorted, c.sorted);
        std::vector<FolderEntry> entries;
        for (const QString& name : c.given)
            entries.push_back({name, true, false, false, {}});
        SortFolderEntries(entries, order);
        QStringList byKeys;
        for (const FolderEntry& entry : entries)
            byKeys << entry.name;
        EXPECT_EQ(byKeys, c.sorted) << "sorted by keys";
    }
}

TEST(FolderListingTest, FoldersComeBeforeArchivesEachByName) {
    // Sorting by name alone would put a.zip first. The folder dir9, although a link, goes with the
    // folders, and 9 comes before 10 by value.
    std::vector<FolderEntry> entries{{"b.zip", false, false, true, {}},
                                     {"dir10", true, false, false, {}},
                                     {"a.zip", false, false, true, {}},
                                     {"dir9", true, true, false, {}}};
    SortFolderEntries(entries, NameOrder());
    QStringList names;
    for (const FolderEntry& entry : entries)
        names << entry.name;
    EXPECT_EQ(names, QStringList({"dir9", "dir10", "a.zip", "b.zip"}));
}

// What the tree lists of a folder, by each entry's kind: (folder, link, archive).
TEST(FolderListingTest, ListsFoldersLinksToThemAndArchivesOnly) {
    QTemporaryDir dir;
    const QDir d(dir.path());
    d.mkpath("sub");
    d.mkpath(".cache");
    WriteFileBytes(d.filePath("notes.txt"), "x");
    WriteFileBytes(d.filePath("site.ZIP"), "x");
    QFile::link(d.filePath("sub"), d.filePath("to-sub"));
    QFile::link(d.filePath("notes.txt"), d.filePath("to-notes"));
    QFile::link(d.filePath("missing"), d.filePath("dangling"));
    // A FIFO is neither a folder nor a regular file, so it must be left out like notes.txt,
    // to-notes and dangling.
    ASSERT_EQ(mkfifo(QFile::encodeName(d.filePath("pipe")).constData(), 0600), 0);

    // A map keyed by name makes the check independent of the order in which the entries are read.
    std::map<QString, std::tuple<bool, bool, bool>> listed;
    for (const FolderEntry& entry : ReadFolderEntries(dir.path()))
        listed[entry.name] = {entry.isDir, entry.isLink, entry.isArchive};
    const std::map<QString, std::tuple<bool, bool, bool>> expected{{"sub", {true, false, false}},
                                                                   {".cache", {true, false, false}},
                                                                   {"to-sub", {true, true, false}},
                                                                   {"site.ZIP", {false, false, true}}};
    EXPECT_EQ(listed, expected);
    // A path that is missing or is a plain file gives an empty list, not an error to handle.
    EXPECT_TRUE(ReadFolderEntries(d.filePath("no-such-folder")).empty());
    EXPECT_TRUE(ReadFolderEntries(d.filePath("notes.txt")).empty());
}

} // namespace

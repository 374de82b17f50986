/*
 * Pins down how history entries are captioned, stored and ordered. The caption tests check both
 * directions: a position becomes a hexadecimal number in front of the text, and that number is
 * read back out of a caption. The order tests run entries through AddToHistoryList and compare the
 * resulting list, newest first, with matching that ignores case.
 */
#include "widgets/HistoryText.h"

#include "support/Printers.h"
#include "widgets/StringList.h"

#include <gtest/gtest.h>

TEST(HistoryTextTest, CaptionsNumberInUpperCaseHexWithoutLeadingZeros) {
    struct Case {
        int position;
        const char* caption;
    };
    // Positions count from 0 and captions from 1, so position 9 shows 10 as "A", and position 99
    // shows 100 as "64".
    const Case cases[] = {{0, "1 t"}, {8, "9 t"}, {9, "A t"}, {14, "F t"}, {15, "10 t"}, {99, "64 t"}};
    for (const Case& c : cases)
        EXPECT_EQ(HistoryItemCaption(c.position, "t", true), c.caption) << c.position;
}

TEST(HistoryTextTest, WithoutHotKeysEveryAmpersandIsDoubled) {
    EXPECT_EQ(HistoryItemCaption(0, "a&b&&c", false), "1 a&&b&&&&c");
    EXPECT_EQ(HistoryItemCaption(0, "a&b", true), "1 a&b");
}

TEST(HistoryTextTest, ItemNumberReadsTheHexPartInFrontOfTheFirstSpace) {
    struct Case {
        const char* caption;
        int number;
    };
    // Ampersands inside the number are skipped, so "1&0 x" reads as hex 10, which is 16. Text
    // without a space is read whole, and a part that is not a plain hex number, "-1" included,
    // gives 0.
    const Case cases[] = {
        {"1 a b", 1}, {"F x", 15}, {"10 x", 16}, {"64 x", 100}, {"&A x", 10}, {"1&0 x", 16},
        {"1 &&x", 1}, {"x y", 0},  {"", 0},      {"-1 x", 0},   {"7", 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HistoryItemNumber(c.caption), c.number) << c.caption;
}

TEST(HistoryTextTest, SingleSpaceAndQuestionMarkShareTheStoredForm) {
    EXPECT_EQ(HistoryValueToIni(" "), "?");
    EXPECT_EQ(HistoryValueToIni("?"), "?");
    EXPECT_EQ(HistoryValueToIni("  "), "  ");
    EXPECT_EQ(HistoryValueFromIni("?"), " ");
    EXPECT_EQ(HistoryValueFromIni("??"), "??");
    EXPECT_EQ(HistoryKey(0), "History0");
    EXPECT_EQ(HistoryKey(15), "History15");
}

namespace {

// Adds the entries from left to right, so the last one given is expected at the front of the
// result.
QStringList Added(std::initializer_list<const char*> entries, int maxCount = 15) {
    TStringList list;
    for (const char* entry : entries)
        AddToHistoryList(list, QString::fromUtf8(entry), maxCount);
    return list.Texts();
}

} // namespace

TEST(HistoryOrderTest, LatestFirstAndARepeatMovesUpInItsNewSpelling) {
    struct Case {
        std::initializer_list<const char*> added;
        QStringList history;
    };
    // The empty string is not stored, while one and two spaces count as different entries, so
    // blanks are not trimmed.
    const Case cases[] = {
        {{"/a", "/b", "/a"}, {"/a", "/b"}}, {{"/web/Site", "/other", "/WEB/site"}, {"/WEB/site", "/other"}},
        {{"/Übung", "/übung"}, {"/übung"}}, {{"/a", "", "/B"}, {"/B", "/a"}},
        {{" ", "  "}, {"  ", " "}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Added(c.added), c.history) << c.history.join('|').toStdString();
}

TEST(HistoryOrderTest, ANewEntryDropsTheOldestOfAFullListARepeatDropsNothing) {
    EXPECT_EQ(Added({"/1", "/2", "/3", "/4"}, 3), (QStringList{"/4", "/3", "/2"}));
    // The repeated "/1" is moved instead of inserted, so the count stays at 3 and "/2" survives as
    // the oldest.
    EXPECT_EQ(Added({"/1", "/2", "/3", "/1"}, 3), (QStringList{"/1", "/3", "/2"}));
}

TEST(HistoryOrderTest, TheAddedEntryCarriesItsObject) {
    QObject a, b;
    TStringList list;
    AddToHistoryList(list, "/x", 15, &a);
    AddToHistoryList(list, "/y", 15);
    // "/X" matches "/x", so text and object are both replaced: index 0 then holds &b, not &a.
    AddToHistoryList(list, "/X", 15, &b);
    EXPECT_EQ(list.Texts(), (QStringList{"/X", "/y"}));
    EXPECT_EQ(list.Objects(0), &b);
    EXPECT_EQ(list.Objects(1), nullptr);
}

TEST(HistoryOrderTest, RemovalTakesTheFirstEntryEqualWithoutCase) {
    // "/B" comes before "/b" and matches it without case, so it is the one removed even though the
    // later spelling is exact.
    TStringList list{"/a", "/B", "/b"};
    EXPECT_TRUE(RemoveFromHistoryList(list, "/b"));
    EXPECT_EQ(list.Texts(), (QStringList{"/a", "/b"}));
    EXPECT_FALSE(RemoveFromHistoryList(list, "/missing"));
    EXPECT_EQ(list.Texts(), (QStringList{"/a", "/b"}));
}

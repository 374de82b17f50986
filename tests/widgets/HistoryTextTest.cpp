#include "widgets/HistoryText.h"

#include "support/Printers.h"

#include <gtest/gtest.h>

TEST(HistoryTextTest, CaptionsNumberInUpperCaseHexWithoutLeadingZeros) {
    struct Case {
        int position;
        const char* caption;
    };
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

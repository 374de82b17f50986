#include "widgets/StringList.h"

#include "support/Printers.h"

#include <gtest/gtest.h>

TEST(StringListTest, IndexOfIgnoresCaseAndFindsTheFirstMatch) {
    const TStringList list{"xab", "Straße", "ABC", "abc", "Äpfel"};
    EXPECT_EQ(list.IndexOf("abc"), 2);
    EXPECT_EQ(list.IndexOf("STRAßE"), 1);
    EXPECT_EQ(list.IndexOf("äPFEL"), 4);
    EXPECT_EQ(list.IndexOf("ab"), -1);
    EXPECT_EQ(list.IndexOf(""), -1);
}

TEST(StringListTest, ObjectsAreKeptNotOwnedAndMoveWithTheirText) {
    QObject a, b;
    TStringList list;
    list.AddObject("a", &a);
    list.Add("plain");
    list.InsertObject(0, "b", &b);
    EXPECT_EQ(list.Texts(), QStringList({"b", "a", "plain"}));
    EXPECT_EQ(list.Objects(0), &b);
    EXPECT_EQ(list.Objects(1), &a);
    EXPECT_EQ(list.Objects(2), nullptr);
    list.Delete(0);
    EXPECT_EQ(list.Objects(0), &a);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(StringListTest, StartsTextComparesThePrefixWithoutCase) {
    struct Case {
        const char* text;
        const char* prefix;
        bool starts;
    };
    const Case cases[] = {
        {"Abc", "ab", true}, {"xab", "ab", false}, {"ab", "abc", false},
        {"abc", "", true},   {"", "", true},       {"ÄRGER", "är", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StartsTextLocale(QString::fromUtf8(c.text), QString::fromUtf8(c.prefix)), c.starts)
            << c.text << " / " << c.prefix;
}

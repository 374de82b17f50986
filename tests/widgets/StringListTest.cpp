/*
 * Covers the string list and the locale-aware comparisons that go with it. The first tests fix
 * lookup order, the pairing of texts with object pointers, and prefix matching. The parameterised
 * suite then runs one table of text pairs under several default locales and requires
 * SameTextLocale and IndexOf to agree on each pair.
 */
#include "widgets/StringList.h"

#include "support/Printers.h"

#include <QLocale>
#include <gtest/gtest.h>

TEST(StringListTest, IndexOfIgnoresCaseAndFindsTheFirstMatch) {
    // "xab" contains "ab" but is no match for it, because whole entries are compared. "ABC" at 2
    // is found before the exact "abc" at 3.
    const TStringList list{"xab", "Straße", "ABC", "abc", "Äpfel"};
    EXPECT_EQ(list.IndexOf("abc"), 2);
    EXPECT_EQ(list.IndexOf("STRAßE"), 1);
    EXPECT_EQ(list.IndexOf("äPFEL"), 4);
    EXPECT_EQ(list.IndexOf("ab"), -1);
    EXPECT_EQ(list.IndexOf(""), -1);
}

TEST(StringListTest, ObjectsAreKeptNotOwnedAndMoveWithTheirText) {
    // The objects are on the stack, so the list must only hold their pointers; deleting them in
    // Delete or Clear would be an error.
    QObject a, b;
    TStringList list;
    list.AddObject("a", &a);
    list.Add("plain");
    // Inserting at 0 shifts "a" to index 1, and its pointer has to shift with it.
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
    // An empty prefix matches any text, even an empty one, while a prefix longer than the text
    // does not match.
    const Case cases[] = {
        {"Abc", "ab", true}, {"xab", "ab", false}, {"ab", "abc", false},
        {"abc", "", true},   {"", "", true},       {"ÄRGER", "är", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StartsTextLocale(QString::fromUtf8(c.text), QString::fromUtf8(c.prefix)), c.starts)
            << c.text << " / " << c.prefix;
}

namespace {

// Texts that are one entry or two, depending on the locale's rules: the micro sign folds to the
// Greek mu in every locale; a decomposed and a precomposed "é" are equal where the locale collates
// linguistically, and differ in the C locale, which compares code points.
struct SameTextCase {
    const char* a;
    const char* b;
    bool sameInGerman;
    bool sameInEnglish;
    bool sameInC;
};
// Case folding does not expand "ß" to "SS", and accents and spaces stay significant, so those
// pairs differ in all three columns.
const SameTextCase SameTextCases[] = {
    {"/srv/\u00b5", "/srv/\u03bc", true, true, true},
    {"/srv/e\u0301", "/srv/\u00e9", true, true, false},
    {"/Übung", "/übung", true, true, true},
    {"/WEB/Site", "/web/site", true, true, true},
    {"/straße", "/STRASSE", false, false, false},
    {"/a", "/á", false, false, false},
    {"/a b", "/ab", false, false, false},
    {"/ab", "/abc", false, false, false},
};

// Runs each test under the locale named by its parameter. The default locale is process-wide, so
// it must be put back for the tests that follow.
class SameTextLocaleTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QString::fromLatin1(GetParam()))); }
    void TearDown() override { QLocale::setDefault(FOldLocale); }

    // Picks the expected column by the start of the locale name; a name beginning with neither
    // "de" nor "en" uses the C column.
    bool Expected(const SameTextCase& c) const {
        const QString name = QString::fromLatin1(GetParam());
        return name.startsWith("de") ? c.sameInGerman : name.startsWith("en") ? c.sameInEnglish : c.sameInC;
    }

    // A default-constructed QLocale takes the current default, and the fixture is built before
    // SetUp runs, so this holds the locale to restore.
    QLocale FOldLocale;
};

TEST_P(SameTextLocaleTest, ListsAndHistoriesFindTheSameEntries) {
    for (const SameTextCase& c : SameTextCases) {
        const QString a = QString::fromUtf8(c.a);
        const QString b = QString::fromUtf8(c.b);
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(SameTextLocale(a, b), Expected(c));
        EXPECT_EQ(SameTextLocale(b, a), Expected(c));
        // "/other" occupies index 0, so a match must return 1 and cannot be confused with a lookup
        // that returns the first entry.
        const TStringList list{"/other", a};
        EXPECT_EQ(list.IndexOf(b), Expected(c) ? 1 : -1);
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, SameTextLocaleTest, ::testing::Values("de_DE", "en_US", "C"));

} // namespace

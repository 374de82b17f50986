#include "site/AddressDisguises.h"

#include <gtest/gtest.h>

namespace {

struct TDisguiseCase {
    const char* text;
    QStringList addresses; // those it spells, in order
};

QStringList Spelt(const QString& text) {
    QStringList addresses;
    for (const TDisguisedAddress& found : FindDisguisedAddresses(text))
        addresses << found.address;
    return addresses;
}

TEST(FindDisguisedAddresses, ReadsTheDisguisesAndNoProse) {
    const TDisguiseCase cases[] = {
        {"jo at example dot org", {"jo@example.org"}},
        {"jo AT example DOT org", {"jo@example.org"}},
        {"jo [at] example [dot] org", {"jo@example.org"}},
        {"jo[at]example.org", {"jo@example.org"}},
        {"jo (at) mail.example (dot) org", {"jo@mail.example.org"}},
        {"jo{AT}example{DOT}org", {"jo@example.org"}},
        {"j.o-x at example dot co dot uk.", {"j.o-x@example.co.uk"}},
        {"jo @ example.org", {"jo@example.org"}},
        {"Write to jo at example dot org or ann [at] example.net!", {"jo@example.org", "ann@example.net"}},
        {"jo@example.org", {}},         // written plainly: no disguise
        {"meet us at the station", {}}, // prose
        {"look at example.org", {}},    // a bare "at" needs a dot word
        {"jo at example dot 42", {}},   // the last label is letters
        {"at example dot org", {}},     // no local part
        {"Jo At example dot org", {}},  // "At" begins a sentence more often than it hides an "@"
        {"jo\u0085@example.org", {}},   // a control character is no space
    };
    for (const TDisguiseCase& c : cases)
        EXPECT_EQ(Spelt(QString::fromUtf8(c.text)), c.addresses) << c.text;
}

TEST(FindDisguisesOf, FindsOnlyThatAddressInAnyLetterCase) {
    const QString text = QStringLiteral("Jo at Example dot ORG, ann at example dot org");
    const QList<TDisguisedAddress> found = FindDisguisesOf(text, QStringLiteral("jo@example.org"));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(text.mid(found[0].start, found[0].length), QStringLiteral("Jo at Example dot ORG"));
    EXPECT_TRUE(FindDisguisesOf(text, QStringLiteral("webmaster")).isEmpty());
}

} // namespace

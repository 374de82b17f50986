/*
 * Checks the search for mail addresses in running text, the yes-or-no question whether a text
 * holds one, and the address taken from a mail link's target. The search returns positions and
 * lengths, which the tests turn back into text before comparing.
 */
#include "site/AddressFinder.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

namespace {

// Cuts each hit out of the text by its start and length, so a wrong offset shows up as a wrong
// string.
QStringList Found(const QString& text) {
    QStringList found;
    for (const TFoundAddress& address : FindAddresses(text))
        found += text.mid(address.start, address.length);
    return found;
}

TEST(FindAddresses, FindsEachAddressWrittenOutAndNothingElse) {
    // The last row holds near misses: nothing before the @, domains without a dot, a domain of
    // digits, and blanks around the @.
    const struct {
        QString text;
        QStringList found;
    } cases[] = {
        {QStringLiteral("Mail jo@ex.org, or al.b+x@mail.ex.co.uk."), {"jo@ex.org", "al.b+x@mail.ex.co.uk"}},
        {QStringLiteral("<jo@ex.org>;\"a b\"@ex.org"), {"jo@ex.org", "\"a b\"@ex.org"}},
        {QStringLiteral(
             u"\u0438\u0432\u0430\u043D@\u043F\u0440\u0438\u043C\u0435\u0440.\u0440\u0444 info@m\u00FCller.de"),
         {QStringLiteral(u"\u0438\u0432\u0430\u043D@\u043F\u0440\u0438\u043C\u0435\u0440.\u0440\u0444"),
          QStringLiteral(u"info@m\u00FCller.de")}},
        {QStringLiteral("@home, a@b, jo@localhost, x@1.2, 5 @ 6.com"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(Found(c.text), c.found);
    }
}

TEST(FindAddresses, FindsTheAddressAlsoGivenWhereverItStands) {
    const QString text = QStringLiteral("root@ex.org, Root@Box and root@box.example");
    const QList<TFoundAddress> found = FindAddresses(text, QStringLiteral("root@box"));
    QStringList texts;
    for (const TFoundAddress& address : found)
        texts += text.mid(address.start, address.length);
    EXPECT_EQ(texts, QStringList({"root@ex.org", "Root@Box", "root@box.example"}));
}

TEST(HoldsAddress, AlsoOncePercentEscapesAreDecoded) {
    EXPECT_TRUE(HoldsAddress(QStringLiteral("Write to jo@ex.org")));
    EXPECT_TRUE(HoldsAddress(QStringLiteral("jo%40ex.org")));
    EXPECT_FALSE(HoldsAddress(QStringLiteral("50% off @ the shop")));
}

TEST(MailClientAddress, IsThePartBeforeTheHeadersDecoded) {
    EXPECT_EQ(MailClientAddress(QStringLiteral("a%20b@ex.org?subject=x@y.org")), QStringLiteral("a b@ex.org"));
}

} // namespace

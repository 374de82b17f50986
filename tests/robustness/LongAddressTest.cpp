// An address of 100,000 characters is coded and wrapped, and decodes back whole (as mended). (Its speed is
// measured by scripts/bench.)
#include <QRandomGenerator>
#include <QStringList>
#include <gtest/gtest.h>

#include "main/Coder.h"

namespace {

QString Decode(const QString& coded) {
    const QStringList numbers = coded.split(':');
    const int key = numbers.first().toInt();
    QString text;
    for (qsizetype i = 1; i < numbers.size(); ++i)
        text += QChar(char16_t(numbers[i].toInt() ^ key));
    return text;
}

TEST(LongAddress, HundredThousandCharactersAreCodedRight) {
    QString address;
    QRandomGenerator random(99);
    while (address.size() < 100000)
        address += QChar(char16_t(0x20 + random.bounded(0xD000)));
    const QString coded = CodeAddress(address, 201);
    const QString fragment = AddressFragment(QStringLiteral("Mail me"), coded);
    EXPECT_TRUE(fragment.contains(coded));
    EXPECT_EQ(Decode(coded), MendAddress(address));
}

} // namespace

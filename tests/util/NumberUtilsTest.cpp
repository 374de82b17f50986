#include "util/NumberUtils.h"

#include <QLocale>
#include <gtest/gtest.h>

#include "support/Printers.h"
#include "support/TestEnv.h"

namespace {

struct Row {
    qint64 size;
    bool decimalUnits;
    bool dropZeroDecimals;
    const char* expected;
};

TEST(FormatByteSize, Table) {
    const Row rows[] = {
        {512, false, false, "512 B"},
        {1023, false, false, "1023 B"},
        {1024, false, false, "1.00 KiB"},
        {1536, false, false, "1.50 KiB"},
        {10240, false, false, "10.0 KiB"},
        {102400, false, false, "100 KiB"},
        {1048575, false, false, "1024 KiB"},
        {1048576, false, false, "1.00 MiB"},
        {1610612736, false, false, "1.50 GiB"},
        {qint64(1) << 41, false, false, "2048.00 GiB"},
        {qint64(1) << 62, false, false, "4294967296.00 GiB"},
        {0, false, false, "0 B"},
        {-1, false, false, "-1 B"},
        {-5000000, false, false, "-5000000 B"},
        {999, true, false, "999 B"},
        {1000, true, false, "1.00 kB"},
        {1023, true, false, "1.02 kB"},
        {999999, true, false, "1000 kB"},
        {1000000, true, false, "1.00 MB"},
        {2500000000, true, false, "2.50 GB"},
        {1024, false, true, "1 KiB"},
        {10240, false, true, "10 KiB"},
        {1610612736, false, true, "1.50 GiB"},
        {1536, false, true, "1.50 KiB"},
        {2047, false, true, "2 KiB"},     // 1.999: within 0.01 of a whole number
        {2037, false, true, "1.99 KiB"},  // 1.989: not within
        {103424, false, true, "101 KiB"}, // no decimals to drop
        {qint64(1) << 30, false, true, "1 GiB"},
        {500, false, true, "500 B"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.size) + (r.decimalUnits ? " decimal" : " binary") +
                     (r.dropZeroDecimals ? " dropping" : ""));
        EXPECT_EQ(FormatByteSize(r.size, r.decimalUnits, r.dropZeroDecimals, QLatin1Char('.')), QString(r.expected));
    }
}

TEST(FormatByteSize, DecimalSeparator) {
    // Qt reads the system locale once per process, at the first QLocale::system(); no test before
    // this one asks for it (and ctest runs each test in a process of its own).
    ScopedEnv locale("LC_ALL", "de_DE.UTF-8");
    EXPECT_EQ(FormatByteSize(1536, false, false, QLatin1Char(',')), "1,50 KiB");
    // Under a German locale: a comma, and no thousands separator in large values.
    ASSERT_EQ(QLocale::system().decimalPoint(), ",");
    EXPECT_EQ(FormatByteSize(1610612736), "1,50 GiB");
    EXPECT_EQ(FormatByteSize(qint64(1) << 41), "2048,00 GiB");
    EXPECT_EQ(FormatByteSize(1023), "1023 B");
}

} // namespace

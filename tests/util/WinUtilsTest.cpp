/*
 * Tables of inputs and expected results pin down four helpers: multiplying and dividing with
 * rounding, scaling a length from 96 ppi, placing a window inside a work area, and counting text
 * lines. The table tests put the row into a SCOPED_TRACE, so that a failed check names it.
 */
#include "util/WinUtils.h"

#include <climits>
#include <gtest/gtest.h>

#include "support/Printers.h"

namespace {

// The quotient is rounded to the nearest whole number, halves away from zero: 30 * 120 / 96 is
// 37.5 and gives 38, -1 * 3 / 2 gives -2. A zero denominator or a result outside int gives -1,
// which -2 * 1 / 3 gives too, so the value alone does not prove a failure.
TEST(WinUtils, MulDiv) {
    struct Row {
        int number, numerator, denominator, expected;
    };
    const Row rows[] = {
        {20, 144, 96, 30},
        {20, 96, 96, 20},
        {30, 120, 96, 38},
        {20, 120, 96, 25},
        {1, 3, 2, 2},
        {-1, 3, 2, -2},
        {1, -3, 2, -2},
        {1, 3, -2, -2},
        {-1, -3, 2, 2},
        {-1, 3, -2, 2},
        {1, 1, 3, 0},
        {2, 1, 3, 1},
        {-2, 1, 3, -1},
        {5, 7, 0, -1},
        {0, 5, 3, 0},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {INT_MAX, 2, 1, -1},
        {INT_MIN, 1, 1, INT_MIN},
        {INT_MIN, 2, 2, INT_MIN},
        {INT_MIN, -1, 1, -1},
        {100000, 10000, 3, 333333333},
        {100000, 20000, 3, 666666667},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.number) + " * " + std::to_string(r.numerator) + " / " +
                     std::to_string(r.denominator));
        EXPECT_EQ(MulDiv(r.number, r.numerator, r.denominator), r.expected);
    }
}

TEST(WinUtils, ScaleForMonitor) {
    EXPECT_EQ(ScaleForMonitor(20, 96), 20);
    EXPECT_EQ(ScaleForMonitor(20, 144), 30);
    EXPECT_EQ(ScaleForMonitor(30, 120), 38); // 37.5 rounds up
    EXPECT_EQ(ScaleForMonitor(385, 192), 770);
}

// Touching an edge is still inside. A window that crosses one ends up a gap away from it: at 96
// ppi 20 pixels, but 30 at the bottom, and more at a higher ppi. At 144 ppi the right edge gives
// 1920 - 400 - 30 = 1490, the bottom 1040 - 200 - 45 = 795. A window that is too large keeps its
// left or top side in view.
TEST(WinUtils, KeepInWorkArea) {
    struct Row {
        const char* name;
        QRect workArea;
        int ppi, x, y, width, height, expectedX, expectedY;
    };
    const QRect hd(0, 0, 1920, 1040);
    const Row rows[] = {
        {"inside stays", hd, 96, 100, 100, 400, 200, 100, 100},
        {"crosses right", hd, 96, 1700, 100, 400, 200, 1500, 100},
        {"crosses right at 144 ppi", hd, 144, 1700, 100, 400, 200, 1490, 100},
        {"touches right exactly", hd, 96, 1520, 100, 400, 200, 1520, 100},
        {"one pixel over the right", hd, 96, 1521, 100, 400, 200, 1500, 100},
        {"touches left exactly", hd, 96, 0, 100, 400, 200, 0, 100},
        {"one negative coordinate", hd, 96, -1, 300, 400, 200, 20, 300},
        {"crosses bottom", hd, 96, 100, 900, 400, 200, 100, 810},
        {"crosses bottom at 144 ppi", hd, 144, 100, 900, 400, 200, 100, 795},
        {"touches bottom exactly", hd, 96, 100, 840, 400, 200, 100, 840},
        {"above the top", hd, 96, 100, -50, 400, 200, 100, 20},
        {"wider than the work area", hd, 96, 300, 100, 2000, 200, 20, 100},
        {"taller than the work area", hd, 96, 100, 300, 400, 1100, 100, 20},
        {"second monitor on the right", QRect(1920, 0, 1280, 1024), 96, 3000, 100, 400, 200, 2780, 100},
        {"second monitor, left of it", QRect(1920, 0, 1280, 1024), 96, 1900, 100, 400, 200, 1940, 100},
        {"work area below a top panel", QRect(0, 32, 1920, 1048), 96, 100, 10, 400, 200, 100, 52},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // KeepInWorkArea changes x and y in place, so the const row is copied first.
        int x = r.x, y = r.y;
        KeepInWorkArea(r.workArea, r.ppi, x, y, r.width, r.height);
        EXPECT_EQ(x, r.expectedX);
        EXPECT_EQ(y, r.expectedY);
    }
}

// The count is one more than the number of "\r\n" pairs; a lone "\r" or "\n" ends no line.
TEST(WinUtils, TextLineCount) {
    struct Row {
        const char* text;
        int lines;
    };
    const Row rows[] = {
        {"", 1},        {"one", 1},    {"a\r\nb", 2},   {"a\r\n", 2},    {"\r\n\r\n", 3},
        {"a\rb\nc", 1}, {"a\n\rb", 1}, {"a\r\r\nb", 2}, {"a\r\n\nb", 2},
    };
    for (const Row& r : rows) {
        // Percent-encoding makes the line breaks readable in the message: "a%0D%0Ab".
        SCOPED_TRACE(QString(r.text).toUtf8().toPercentEncoding().toStdString());
        EXPECT_EQ(TextLineCount(r.text), r.lines);
    }
}

} // namespace

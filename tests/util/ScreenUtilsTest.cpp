/*
 * Compares the screen helpers with values computed from the primary screen's own geometry, density
 * and font, so that no resolution is assumed. Positions are moved inside the work area with a
 * margin of 20 scaled to the screen, which the tests compute in the same way.
 */
#include "util/ScreenUtils.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

#include "support/Printers.h"
#include "util/WinUtils.h"

namespace {

QScreen* Primary() {
    return QGuiApplication::primaryScreen();
}

TEST(ScreenUtils, ScreenAtFallsBackToTheNearestScreen) {
    ASSERT_NE(Primary(), nullptr);
    const QRect g = Primary()->geometry();
    EXPECT_EQ(ScreenAt(g.center()), Primary());
    // A point outside the screens still has to give a screen, not null.
    EXPECT_EQ(ScreenAt(QPoint(-5000, -5000)), Primary());
    EXPECT_EQ(ScreenAt(g.bottomRight() + QPoint(300, 300)), Primary());
}

TEST(ScreenUtils, PixelsPerInchIsTheLogicalDensity) {
    EXPECT_EQ(ScreenPixelsPerInch(Primary()), qRound(Primary()->logicalDotsPerInch()));
    EXPECT_EQ(ScreenPixelsPerInch(nullptr), 96);
    EXPECT_EQ(ScaleForMonitor(20, Primary()), ScaleForMonitor(20, ScreenPixelsPerInch(Primary())));
}

TEST(ScreenUtils, KeepInWorkAreaUsesTheScreenAtThePoint) {
    const QRect area = Primary()->availableGeometry();
    const int margin = ScaleForMonitor(20, Primary());
    // A window 400 wide starting 100 before the right edge sticks out by 300. In an area 1000 wide
    // from 0, with a margin of 20, x goes from 900 to 580. left() + width() is used because
    // QRect::right() is one less.
    int x = area.left() + area.width() - 100, y = area.top() + 50;
    KeepInWorkArea(x, y, 400, 200);
    EXPECT_EQ(x, area.left() + area.width() - 400 - margin);
    EXPECT_EQ(y, area.top() + 50);

    x = -1, y = area.top() + 300;
    KeepInWorkArea(x, y, 400, 200);
    EXPECT_EQ(x, area.left() + margin);
    EXPECT_EQ(y, area.top() + 300);
}

TEST(ScreenUtils, KeepFormInWorkAreaMovesAWindowAcrossTheRightEdge) {
    const QRect area = Primary()->availableGeometry();
    const int margin = ScaleForMonitor(20, Primary());
    QWidget form;
    form.resize(300, 200);
    form.move(area.left() + area.width() - 100, area.top() + 40);
    form.show();
    // Position and size include the window frame, so the expected place is computed from the
    // frame's width and not from the 300 given to resize.
    const QRect before = form.frameGeometry();
    KeepFormInWorkArea(&form);
    const QRect after = form.frameGeometry();
    EXPECT_EQ(after.x(), area.left() + area.width() - before.width() - margin);
    EXPECT_EQ(after.y(), before.y());
    EXPECT_EQ(after.size(), before.size());

    // Lying inside already, it stays where it is.
    KeepFormInWorkArea(&form);
    EXPECT_EQ(form.frameGeometry(), after);
}

TEST(ScreenUtils, MultiLineTextWidthMeasuresTheWidestCrLfLine) {
    const QFont font = QGuiApplication::font();
    const QFontMetrics metrics(font);
    const int shortLine = metrics.horizontalAdvance("ab");
    const int longLine = metrics.horizontalAdvance("a much longer line");
    ASSERT_GT(longLine, shortLine);
    EXPECT_EQ(MultiLineTextWidth("", font), 0);
    EXPECT_EQ(MultiLineTextWidth("ab", font), shortLine);
    EXPECT_EQ(MultiLineTextWidth("ab\r\na much longer line", font), longLine);
    EXPECT_EQ(MultiLineTextWidth("a much longer line\r\nab", font), longLine);
    // The last line counts however short it is; a lone LF or CR does not split.
    EXPECT_EQ(MultiLineTextWidth("ab\r\nW", font),
              shortLine > metrics.horizontalAdvance("W") ? shortLine : metrics.horizontalAdvance("W"));
    // The line feed is measured as part of one line, so the expected width comes from the whole
    // text.
    EXPECT_EQ(MultiLineTextWidth("ab\nab", font), metrics.horizontalAdvance("ab\nab"));
    EXPECT_GT(MultiLineTextWidth("\r\nWWWWWWWW", font), 0);
}

} // namespace

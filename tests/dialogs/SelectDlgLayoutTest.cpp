/*
 * Checks the pure layout calculation of the selection dialog without opening a window. A table
 * pairs sets of metrics with the expected client size, caption rectangle and button places, and
 * one loop compares them. Two further tests cover the option box and the icon, which the table
 * leaves out. The numbers are worked out by hand, so a changed margin or gap shows up in many
 * rows.
 */
#include "dialogs/SelectDlgLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Base metrics for the cases. A text width of 200 is below the 325 pixel message area, so the text
// has no influence on the dialog width until a case changes it.
TSelectDlgMetrics OneLine(int callerButtons) {
    TSelectDlgMetrics m;
    m.callerButtons = callerButtons;
    m.textWidth = 200;
    return m;
}

// Every button is (left, top); all share one width and height.
struct Case {
    const char* name;
    TSelectDlgMetrics metrics;
    QSize client;
    QRect caption;
    std::vector<QPoint> buttons;
    QSize buttonSize;
};

// Takes the metrics by value, so the base set stays untouched and the changed copy is returned.
// The plain function pointer accepts lambdas without captures only.
TSelectDlgMetrics With(TSelectDlgMetrics m, void (*change)(TSelectDlgMetrics&)) {
    change(m);
    return m;
}

// At 96 pixels per inch three buttons of 105 with two gaps of 5 make 325, and 50 on the left plus
// 10 on the right give a client width of 385. A second row adds 30 to the height, and buttons that
// do not fill a row are placed from the right.
const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"two buttons, one line",
         OneLine(2),
         {385, 78},
         {50, 10, 325, 23},
         {{50, 43}, {160, 43}, {270, 43}},
         {105, 26}},
        {"no caller buttons", OneLine(0), {385, 78}, {50, 10, 325, 23}, {{270, 43}}, {105, 26}},
        {"one caller button", OneLine(1), {385, 78}, {50, 10, 325, 23}, {{160, 43}, {270, 43}}, {105, 26}},
        {"three caller buttons add a row",
         OneLine(3),
         {385, 108},
         {50, 10, 325, 23},
         {{50, 43}, {160, 43}, {270, 43}, {270, 73}},
         {105, 26}},
        {"five caller buttons",
         OneLine(5),
         {385, 108},
         {50, 10, 325, 23},
         {{50, 43}, {160, 43}, {270, 43}, {50, 73}, {160, 73}, {270, 73}},
         {105, 26}},
        {"two lines are one line height taller",
         With(OneLine(2), [](TSelectDlgMetrics& m) { m.lineCount = 2; }),
         {385, 91},
         {50, 10, 325, 36},
         {{50, 56}, {160, 56}, {270, 56}},
         {105, 26}},
        {"text exactly as wide as the message area",
         With(OneLine(2), [](TSelectDlgMetrics& m) { m.textWidth = 325; }),
         {385, 78},
         {50, 10, 325, 23},
         {{50, 43}, {160, 43}, {270, 43}},
         {105, 26}},
        {"wide text widens the dialog, buttons stay right",
         With(OneLine(2), [](TSelectDlgMetrics& m) { m.textWidth = 400; }),
         {460, 78},
         {50, 10, 400, 23},
         {{125, 43}, {235, 43}, {345, 43}},
         {105, 26}},
        {"bold text counts 5/4, rounded half away from zero",
         With(OneLine(2),
              [](TSelectDlgMetrics& m) {
                  m.textWidth = 302; // 377.5
                  m.bold = true;
              }),
         {438, 78},
         {50, 10, 378, 23},
         {{103, 43}, {213, 43}, {323, 43}},
         {105, 26}},
        {"bold text that still fits",
         With(OneLine(2),
              [](TSelectDlgMetrics& m) {
                  // 325 just equals the message area, so the dialog must not grow.
                  m.textWidth = 260; // 325
                  m.bold = true;
              }),
         {385, 78},
         {50, 10, 325, 23},
         {{50, 43}, {160, 43}, {270, 43}},
         {105, 26}},
        {"option moves the buttons down",
         With(OneLine(2), [](TSelectDlgMetrics& m) { m.optionShown = true; }),
         {385, 104},
         {50, 10, 325, 23},
         {{50, 69}, {160, 69}, {270, 69}},
         {105, 26}},
        {"own button width",
         With(OneLine(2), [](TSelectDlgMetrics& m) { m.buttonWidth = 80; }),
         {310, 78},
         {50, 10, 250, 23},
         {{50, 43}, {135, 43}, {220, 43}},
         {80, 26}},
        {"144 pixels per inch",
         With(OneLine(2),
              [](TSelectDlgMetrics& m) {
                  // The button width scales from 105 to 157.5 and rounds to 158, while the gap
                  // stays 5: 85 + 158 + 5 = 248. The last button ends at 411 + 158 = 569, ten
                  // before 579.
                  m.pixelsPerInch = 144;
                  m.fontHeight = 17;
              }),
         {579, 117},
         {75, 15, 489, 35},
         {{85, 65}, {248, 65}, {411, 65}},
         {158, 41}},
    };
    return cases;
}

TEST(SelectDlgLayout, TableOfLayouts) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        const TSelectDlgLayout layout = ComputeSelectDialogLayout(c.metrics);
        EXPECT_EQ(layout.client, c.client);
        EXPECT_EQ(layout.caption, c.caption);
        // A wrong count must stop the test here, since the loop below indexes the layout by the
        // expected count.
        ASSERT_EQ(layout.buttons.size(), qsizetype(c.buttons.size()));
        for (size_t i = 0; i < c.buttons.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(layout.buttons[i].topLeft(), c.buttons[i]);
            EXPECT_EQ(layout.buttons[i].size(), c.buttonSize);
        }
        // The closing button always ends ten pixels before the right edge.
        EXPECT_EQ(layout.buttons.last().right() + 1, layout.client.width() - 10);
    }
}

TEST(SelectDlgLayout, OptionBoxSitsAboveTheButtons) {
    TSelectDlgMetrics m = OneLine(2);
    m.optionShown = true;
    // The box starts 5 below the caption's bottom edge at 33, and the buttons follow 5 below the
    // box.
    EXPECT_EQ(ComputeSelectDialogLayout(m).option, QRect(50, 38, 325, 26));

    m.textWidth = 400;
    m.optionHeight = 30;
    const TSelectDlgLayout wide = ComputeSelectDialogLayout(m);
    EXPECT_EQ(wide.option, QRect(50, 38, 400, 30));
    // 38 + 30 + 5 = 73, so a taller option box pushes the buttons down by the extra height.
    EXPECT_EQ(wide.buttons[0].top(), 73);

    EXPECT_TRUE(ComputeSelectDialogLayout(OneLine(2)).option.isEmpty());
}

TEST(SelectDlgLayout, IconAtItsScaledPlace) {
    EXPECT_EQ(ComputeSelectDialogLayout(OneLine(1)).icon, QRect(5, 15, 32, 32));
    TSelectDlgMetrics m = OneLine(1);
    m.pixelsPerInch = 144;
    // 5 and 15 become 7.5 and 22.5 at one and a half times the size, and both halves round up.
    EXPECT_EQ(ComputeSelectDialogLayout(m).icon, QRect(8, 23, 48, 48));
}

} // namespace

/*
 * Drives the real selection dialog through its modal loop and checks result, focus, layout, texts,
 * icon and screen position. Because the call blocks until the dialog closes, a test first
 * registers an action with WhenShown or WhenModal and then makes the call; the action reads the
 * widgets while they exist and closes the dialog. Values are copied into locals of the test and
 * compared after the call has returned. Expected numbers follow one scheme: the index of the
 * chosen button, plus 256 when the option is ticked, or -1 for cancelling.
 */
#include "dialogs/SelectDlg.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

#include "support/ModalDriver.h"
#include "support/Printers.h"
#include "util/ScreenUtils.h"

namespace {

// With these three captions the caller's buttons have the indexes 0 to 2 and the closing button
// has index 3, which the focus checks rely on.
const QStringList Three = {QStringLiteral("Definitely"), QStringLiteral("To recycle bin"), QStringLiteral("Later")};

// Arguments of one call with usable defaults, so that a test names only what it varies. An empty
// option leaves the tick box out, -1 preselects nothing, and an empty defaultButton yields the
// standard closing caption.
struct Request {
    QStringList buttons = Three;
    QString option;
    int preSelection = -1;
    QString defaultButton;
    QString title = QStringLiteral("Delete directory");
    QString caption = QStringLiteral("Delete the folder?");
    TMsgDlgType type = mtConfirmation;
    TFontStyles format = 0;
};

// The action has to be registered before the call, because ExecuteSelectDialog does not return
// until the dialog is closed. The action must therefore close the dialog itself, by a button, a
// key or close(). The button flags argument is fixed at 0.
int RunSelect(const Request& r, std::function<void(TSelectDialog*)> action) {
    WhenShown<TSelectDialog>(action);
    return ExecuteSelectDialog(r.title, r.caption, r.type, r.format, r.buttons, r.option, 0, r.preSelection,
                               r.defaultButton);
}

class SelectDlg : public ::testing::Test {
protected:
    // Runs after each test of the fixture, so a dialog left among the top level windows is
    // reported with the test that left it.
    void TearDown() override { EXPECT_TRUE(TopLevels<TSelectDialog>().isEmpty()) << "a dialog outlived its call"; }
};

// Ways to end the dialog. Only Click uses the index of a case; Frame stands for closing the window
// itself.
enum class Act { Click, ClickClosing, Escape, Frame };

// The second button with the option ticked gives 1 + 256 = 257. Cancelling gives -1 in every form,
// even where 257 was preselected, so neither the tick nor the preselected button leaks into the
// result.
TEST_F(SelectDlg, ResultsByHowTheDialogCloses) {
    const struct {
        const char* name;
        QString option;
        int preSelection;
        bool tick;
        Act act;
        int index;
        int expected;
    } cases[] = {
        {"second button", {}, -1, false, Act::Click, 1, 1},
        {"first button", {}, -1, false, Act::Click, 0, 0},
        {"second button, option ticked", "Remember", -1, true, Act::Click, 1, 257},
        {"option shown, not ticked", "Remember", -1, false, Act::Click, 2, 2},
        {"option ticked by the preselection", "Remember", 256, false, Act::Click, 0, 256},
        {"closing button with option ticked", "Remember", 257, false, Act::ClickClosing, 0, -1},
        {"Escape with option ticked", "Remember", 257, false, Act::Escape, 0, -1},
        {"window frame with option ticked", "Remember", 257, false, Act::Frame, 0, -1},
        {"Escape", {}, 1, false, Act::Escape, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Request r;
        r.option = c.option;
        r.preSelection = c.preSelection;
        const int result = RunSelect(r, [&](TSelectDialog* d) {
            if (c.tick)
                d->cbOption->click();
            switch (c.act) {
            case Act::Click:
                d->Buttons[c.index]->click();
                break;
            case Act::ClickClosing:
                d->Buttons.last()->click();
                break;
            case Act::Escape:
                // The key goes to the focused child rather than to the dialog, as a real key press
                // would, so the test also covers its way up to the dialog.
                QTest::keyClick(d->focusWidget(), Qt::Key_Escape);
                break;
            case Act::Frame:
                d->close();
                break;
            }
        });
        EXPECT_EQ(result, c.expected);
    }
}

// An empty list is valid input: the closing button is then both first and last, and still returns
// -1 rather than its index 0.
TEST_F(SelectDlg, NoCallerButtonsLeavesTheClosingButtonOnly) {
    Request r;
    r.buttons.clear();
    int count = 0;
    QString caption;
    EXPECT_EQ(RunSelect(r,
                        [&](TSelectDialog* d) {
                            count = int(d->Buttons.size());
                            caption = d->Buttons.last()->text();
                            d->Buttons.last()->click();
                        }),
              -1);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(caption, QStringLiteral("Cancel"));
}

// The closing button is recognised by its role, not its caption, so another text must not change
// the result.
TEST_F(SelectDlg, OwnClosingCaptionStillCancels) {
    Request r;
    r.defaultButton = QStringLiteral("&Keep it");
    QString caption;
    EXPECT_EQ(RunSelect(r,
                        [&](TSelectDialog* d) {
                            caption = d->Buttons.last()->text();
                            d->Buttons.last()->click();
                        }),
              -1);
    EXPECT_EQ(caption, QStringLiteral("&Keep it"));
}

// The value splits into a button index below 256 and a tick worth 256. 257 focuses button 1 and
// ticks the option; 456 ticks it too, but index 200 does not exist, so the closing button gets the
// focus. 514 is 2 * 256 + 2, which focuses button 2 without a tick. A negative value must be
// handled before it is split, since -7 has the bit for 256 set in two's complement.
TEST_F(SelectDlg, PreSelectionChoosesFocusAndOption) {
    const struct {
        int preSelection;
        int focused; // index in Buttons; 3 is the closing button
        bool ticked;
    } cases[] = {
        {-1, 3, false}, {-7, 3, false}, {0, 0, false}, {1, 1, false},        {257, 1, true},
        {256, 0, true}, {3, 3, false},  {4, 3, false}, {256 + 200, 3, true}, {512 + 2, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preSelection);
        Request r;
        r.option = QStringLiteral("Remember");
        r.preSelection = c.preSelection;
        // -2 cannot come from indexOf, which returns -1 for a widget that is not in the list, so
        // it shows that the action never ran.
        int focused = -2;
        bool ticked = false;
        RunSelect(r, [&](TSelectDialog* d) {
            focused = int(d->Buttons.indexOf(qobject_cast<QPushButton*>(d->focusWidget())));
            ticked = d->cbOption->isChecked();
            d->close();
        });
        EXPECT_EQ(focused, c.focused);
        EXPECT_EQ(ticked, c.ticked);
    }
}

TEST_F(SelectDlg, TabGoesThroughCallerButtonsOptionThenClosingButton) {
    Request r;
    r.buttons = QStringList{QStringLiteral("One"), QStringLiteral("Two")};
    r.option = QStringLiteral("Remember");
    r.preSelection = 0;
    QStringList order;
    RunSelect(r, [&](TSelectDialog* d) {
        // Four widgets take part, and the fifth round shows that the focus wraps back to the first
        // button.
        for (int i = 0; i < 5; ++i) {
            // QAbstractButton is the common base of push buttons and check boxes, so one cast
            // serves both.
            order << qobject_cast<QAbstractButton*>(d->focusWidget())->text();
            QTest::keyClick(d->focusWidget(), Qt::Key_Tab);
        }
        d->close();
    });
    EXPECT_EQ(order, (QStringList{"One", "Two", "Remember", "Cancel", "One"}));
}

// Two caller buttons and the closing button fill one row, which gives the same figures as the
// first row of the layout table, here measured on the real widgets.
TEST_F(SelectDlg, OneLineMessageGivesTheDesignedLayout) {
    if (ScreenPixelsPerInch(QGuiApplication::primaryScreen()) != 96)
        GTEST_SKIP() << "the designed sizes hold at 96 pixels per inch";
    Request r;
    r.buttons = QStringList{QStringLiteral("Definitely"), QStringLiteral("To recycle bin")};
    r.format = fsBold;
    QSize client;
    QList<QRect> buttons;
    QRect caption;
    QFont captionFont;
    bool fixed = false;
    bool onTop = false;
    RunSelect(r, [&](TSelectDialog* d) {
        client = d->size();
        for (QPushButton* b : d->Buttons)
            buttons << b->geometry();
        caption = d->stCaption->geometry();
        captionFont = d->stCaption->font();
        // Equal minimum and maximum sizes are what keeps the user from resizing the window.
        fixed = d->minimumSize() == d->maximumSize();
        onTop = d->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        d->close();
    });
    EXPECT_EQ(client, QSize(385, 78));
    EXPECT_EQ(buttons, (QList<QRect>{{50, 43, 105, 26}, {160, 43, 105, 26}, {270, 43, 105, 26}}));
    EXPECT_EQ(caption, QRect(50, 10, 325, 23));
    EXPECT_TRUE(captionFont.bold());
    EXPECT_EQ(captionFont.pixelSize(), 11);
    EXPECT_TRUE(fixed);
    EXPECT_TRUE(onTop);
}

TEST_F(SelectDlg, WideThreeLineMessageWidensAndHeightensTheDialog) {
    if (ScreenPixelsPerInch(QGuiApplication::primaryScreen()) != 96)
        GTEST_SKIP() << "the designed sizes hold at 96 pixels per inch";
    // Sixty wide letters exceed the 325 pixel message area; the assertion on the measured width
    // confirms this for the font in use before the size is compared.
    const QString wide = QString(60, QLatin1Char('W'));
    Request r;
    r.buttons = QStringList{QStringLiteral("One"), QStringLiteral("Two")};
    r.caption = QStringLiteral("Short\r\n") + wide + QStringLiteral("\r\nx");
    QSize client;
    QString text;
    int measured = 0;
    int lastRight = 0;
    RunSelect(r, [&](TSelectDialog* d) {
        client = d->size();
        text = d->stCaption->text();
        measured = MultiLineTextWidth(wide, d->font()); // the regular font, whatever style the message has
        lastRight = d->Buttons.last()->geometry().right() + 1;
        d->close();
    });
    ASSERT_GT(measured, 325);
    // The width is the text plus 50 on the left and 10 on the right. Each line after the first
    // adds 13 to the height, so three lines give 78 + 26 = 104.
    EXPECT_EQ(client, QSize(measured + 60, 78 + 2 * 13));
    EXPECT_EQ(lastRight, client.width() - 10);
    // The carriage returns are gone from the label's text, and the line breaks remain.
    EXPECT_EQ(text, QStringLiteral("Short\n") + wide + QStringLiteral("\nx"));
}

// The wrapped text is compared with the room that the style leaves beside the indicator, not with
// the width of the whole check box.
TEST_F(SelectDlg, OptionTextWrapsBesideTheIndicator) {
    const QString longWord = QString(80, QLatin1Char('W'));
    const struct {
        const char* name;
        QString option;
        bool wraps;
    } cases[] = {
        {"fits", QStringLiteral("&Remember"), false},
        {"long", QStringLiteral("Do the &same for all the other folders that are chosen for deletion in this run"),
         true},
        {"word wider than the box", QStringLiteral("Keep ") + longWord + QStringLiteral(" too"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Request r;
        r.option = c.option;
        QString text;
        int room = 0;
        QFont font;
        RunSelect(r, [&](TSelectDialog* d) {
            text = d->cbOption->text();
            QStyleOptionButton option;
            option.initFrom(d->cbOption);
            option.text = text;
            room = d->cbOption->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, d->cbOption).width();
            font = d->cbOption->font();
            d->close();
        });
        // Wrapping may only turn spaces into line breaks. Turning them back must give the caller's
        // text, ampersand included, so no character is lost or added.
        EXPECT_EQ(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')), c.option);
        EXPECT_EQ(text.contains(QLatin1Char('\n')), c.wraps) << text.toStdString();
        for (const QString& line : text.split(QLatin1Char('\n')))
            if (line != longWord) {
                // TextShowMnemonic leaves the ampersand out of the measured width, as it is drawn
                // as an underline and takes no room.
                EXPECT_LE(QFontMetrics(font).size(Qt::TextShowMnemonic, line).width(), room) << line.toStdString();
            }
    }
}

TEST_F(SelectDlg, TitleIsReplacedEvenByAnEmptyOne) {
    for (const QString& title : {QStringLiteral("Delete directory"), QString()}) {
        Request r;
        r.title = title;
        // A start value that differs from both titles tells an empty window title from an action
        // that never ran.
        QString shown = QStringLiteral("unset");
        RunSelect(r, [&](TSelectDialog* d) {
            shown = d->windowTitle();
            d->close();
        });
        EXPECT_EQ(shown, title);
    }
}

TEST_F(SelectDlg, IconByDialogType) {
    // A pixel near the left edge of each disc, and one in the warning triangle's body.
    const struct {
        TMsgDlgType type;
        QPoint probe;
        std::function<bool(QColor)> colour;
    } cases[] = {
        {mtWarning, {10, 25}, [](QColor c) { return c.red() > 200 && c.green() > 150 && c.blue() < 100; }},
        {mtError, {5, 16}, [](QColor c) { return c.red() > 150 && c.green() < 80 && c.blue() < 80; }},
        {mtInformation, {5, 16}, [](QColor c) { return c.blue() > 150 && c.red() < 80; }},
        {mtConfirmation, {5, 16}, [](QColor c) { return c.green() > 120 && c.red() < 80 && c.blue() < 100; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Request r;
        r.type = c.type;
        QImage image;
        bool visible = false;
        QPoint place;
        RunSelect(r, [&](TSelectDialog* d) {
            visible = d->imgIcon->isVisible();
            place = d->imgIcon->pos();
            // Scaling back to 32 by 32 lets the probe points hold at other screen densities as
            // well. The colour checks are ranges, which leaves room for smoothing.
            image = d->imgIcon->pixmap().toImage().scaled(32, 32);
            d->close();
        });
        EXPECT_TRUE(visible);
        EXPECT_EQ(place, QPoint(ScaleForMonitor(5, QGuiApplication::primaryScreen()),
                                ScaleForMonitor(15, QGuiApplication::primaryScreen())));
        ASSERT_FALSE(image.isNull());
        // The corner lies outside both the discs and the triangle, so it must be fully
        // transparent.
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << "background must be transparent";
        EXPECT_TRUE(c.colour(image.pixelColor(c.probe))) << image.pixelColor(c.probe).name().toStdString();
    }
    Request custom;
    custom.type = mtCustom;
    // Starts as true, so the check below passes only if the action has run and found the icon
    // hidden.
    bool visible = true;
    RunSelect(custom, [&](TSelectDialog* d) {
        visible = d->imgIcon->isVisible();
        d->close();
    });
    EXPECT_FALSE(visible);
}

// Nested calls must not share buttons or results. The inner call returns 0 for its only button,
// after which the outer dialog still has its four captions and returns 2 for its third button.
TEST_F(SelectDlg, CallDuringAnOpenDialogGetsADialogOfItsOwn) {
    int inner = -2;
    QStringList outerCaptions;
    WhenShown<TSelectDialog>([&](TSelectDialog* outer) {
        // The inner call blocks here, inside the outer dialog's modal loop.
        WhenModal([outer](QWidget* w) { return w != outer && qobject_cast<TSelectDialog*>(w); },
                  [](QWidget* inner) { qobject_cast<TSelectDialog*>(inner)->Buttons[0]->click(); });
        inner = ExecuteSelectDialog("Inner", "Inner?", mtWarning, 0, {"Only"}, {}, 0, -1, {});
        for (QPushButton* b : outer->Buttons)
            outerCaptions << b->text();
        outer->Buttons[2]->click();
    });
    EXPECT_EQ(ExecuteSelectDialog("Outer", "Outer?", mtWarning, 0, Three, {}, 0, -1, {}), 2);
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(outerCaptions, Three + QStringList{QStringLiteral("Cancel")});
}

// Uses one dialog object directly, because the buttons made for a call have to be gone before the
// same object can be executed again with other captions.
TEST_F(SelectDlg, GeneratedButtonsAreRemovedAfterExecute) {
    TSelectDialog dialog;
    WhenShown<TSelectDialog>([](TSelectDialog* d) { d->Buttons[1]->click(); });
    EXPECT_EQ(dialog.Execute(DefaultDialogPos, "T", "C", mtWarning, 0, Three, {}, 0, -1, {}), 1);
    EXPECT_TRUE(dialog.findChildren<QPushButton*>().isEmpty());
    EXPECT_TRUE(dialog.Buttons.isEmpty());
}

// Returns the frame, window borders included, that a dialog gets for the requested position. It is
// read while the dialog is shown, since the geometry is wanted as the user sees it.
QRect ShownFrame(QPoint position) {
    TSelectDialog dialog;
    QRect frame;
    WhenShown<TSelectDialog>([&](TSelectDialog* d) {
        frame = d->frameGeometry();
        d->close();
    });
    dialog.Execute(position, "T", "C", mtWarning, 0, Three, {}, 0, -1, {});
    return frame;
}

TEST_F(SelectDlg, NegativeCoordinateCentresOverTheMainWindow) {
    QMainWindow main;
    main.setGeometry(60, 50, 500, 420);
    main.show();
    // One negative coordinate is enough to ask for centring; the other one, 300, is then ignored.
    for (QPoint position : {DefaultDialogPos, QPoint(-1, 300), QPoint(300, -1)}) {
        SCOPED_TRACE(position.x());
        const QRect frame = ShownFrame(position);
        // One pixel of tolerance covers the rounding of centres when a width or height is even.
        EXPECT_LE(std::abs(frame.center().x() - main.frameGeometry().center().x()), 1);
        EXPECT_LE(std::abs(frame.center().y() - main.frameGeometry().center().y()), 1);
    }
}

TEST_F(SelectDlg, PositionIsKeptInTheWorkArea) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(ShownFrame(area.topLeft() + QPoint(40, 30)).topLeft(), area.topLeft() + QPoint(40, 30));
    // The request starts 5 pixels before the right edge of the work area, so the dialog cannot
    // fit. It is moved left until its frame ends 20 scaled pixels before that edge, whereas the
    // position above fits and is kept exactly.
    const QRect clamped = ShownFrame(QPoint(area.left() + area.width() - 5, area.top() + 30));
    EXPECT_EQ(clamped.right() + 1, area.left() + area.width() - ScaleForMonitor(20, QGuiApplication::primaryScreen()));
}

} // namespace

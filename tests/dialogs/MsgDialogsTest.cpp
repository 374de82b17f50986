/*
 * Opens real message boxes and checks what the user would see and what the call returns.
 * ShowMessageBox and its relatives do not return until the box is answered or its time is up, so a
 * test first hands WhenShown a callback and then makes the call. The callback looks at the box,
 * copies what is needed into locals and answers or closes it; the checks on those locals follow
 * the call. In an untimed test, a callback that left its box open would leave the test waiting.
 */
#include "dialogs/MsgDialogs.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/ModalDriver.h"
#include "support/Printers.h"
#include "util/ScreenUtils.h"

namespace {

// The buttons from left to right as the user sees them.
QList<QAbstractButton*> ButtonsLeftToRight(QMessageBox* box) {
    // The list promises no visual order, so the left edges are compared. They are mapped to the
    // box because x() alone is relative to the button's own parent.
    QList<QAbstractButton*> buttons = box->buttons();
    std::sort(buttons.begin(), buttons.end(), [box](QAbstractButton* a, QAbstractButton* b) {
        return a->mapTo(box, QPoint()).x() < b->mapTo(box, QPoint()).x();
    });
    return buttons;
}

QStringList Captions(const QList<QAbstractButton*>& buttons) {
    QStringList captions;
    for (QAbstractButton* b : buttons)
        captions << b->text();
    return captions;
}

// The text must match with its ampersand, as in "&No". A caption not found fails the test and
// gives null.
QAbstractButton* ButtonWithText(QMessageBox* box, const QString& text) {
    for (QAbstractButton* b : box->buttons())
        if (b->text() == text)
            return b;
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

// Without the close() a wrong caption would leave the modal call waiting for good.
void ClickWhenShown(const QString& caption) {
    WhenShown<QMessageBox>([caption](QMessageBox* box) {
        if (QAbstractButton* b = ButtonWithText(box, caption))
            b->click();
        else
            box->close();
    });
}

QRect WorkArea() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

constexpr TMsgDlgButtons AllButtons = 0xFFF;

class MsgDialogs : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_TRUE(TopLevels<QMessageBox>().isEmpty()) << "a box outlived its call"; }
};

TEST_F(MsgDialogs, InfoBoxHasInformationTitleIconAndOkAndStaysOnTop) {
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList captions;
    bool onTop = false;
    bool modal = false;
    WhenShown<QMessageBox>([&](QMessageBox* box) {
        title = box->windowTitle();
        icon = box->icon();
        captions = Captions(ButtonsLeftToRight(box));
        onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        // Read while the box is up; after the call there would be no modal box left to compare.
        modal = QApplication::activeModalWidget() == box;
        box->buttons().first()->click();
    });
    EXPECT_EQ(InfoBox(QStringLiteral("Saved.")), mrOk);
    EXPECT_EQ(title, QStringLiteral("Information"));
    EXPECT_EQ(icon, QMessageBox::Information);
    EXPECT_EQ(captions, QStringList{QStringLiteral("OK")});
    EXPECT_TRUE(onTop);
    EXPECT_TRUE(modal);
}

TEST_F(MsgDialogs, StandardTitlesAndIconsByType) {
    // mtCustom has no title of its own and takes the display name, so that must be set to
    // something known. It is global to the application and is cleared again at the end for the
    // sake of other tests.
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Zandrel Test"));
    const struct {
        TMsgDlgType type;
        QString title;
        QMessageBox::Icon icon;
    } cases[] = {
        {mtWarning, QStringLiteral("Warning"), QMessageBox::Warning},
        {mtError, QStringLiteral("Error"), QMessageBox::Critical},
        {mtInformation, QStringLiteral("Information"), QMessageBox::Information},
        {mtConfirmation, QStringLiteral("Confirm"), QMessageBox::Question},
        {mtCustom, QStringLiteral("Zandrel Test"), QMessageBox::NoIcon},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        QString title;
        // Starts as an icon other than NoIcon, so that the mtCustom case cannot pass on the
        // initial value.
        QMessageBox::Icon icon = QMessageBox::Information;
        WhenShown<QMessageBox>([&](QMessageBox* box) {
            title = box->windowTitle();
            icon = box->icon();
            box->buttons().first()->click();
        });
        ShowMessageBox(QString(), QStringLiteral("Text"), c.type, MsgButtons({mbOK}), DefaultDialogPos, 0,
                       dmActiveForm);
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(icon, c.icon);
    }
    QGuiApplication::setApplicationDisplayName(QString());
}

TEST_F(MsgDialogs, ErrorBoxShowsErrorTitle) {
    QString title;
    WhenShown<QMessageBox>([&](QMessageBox* box) {
        title = box->windowTitle();
        box->buttons().first()->click();
    });
    EXPECT_EQ(ErrorBox(QStringLiteral("Could not write file")), mrOk);
    EXPECT_EQ(title, QStringLiteral("Error"));
}

TEST_F(MsgDialogs, AllButtonsInOrderWithTheirCaptions) {
    QStringList captions;
    WhenShown<QMessageBox>([&](QMessageBox* box) {
        captions = Captions(ButtonsLeftToRight(box));
        box->close();
    });
    ShowMessageBox(QString(), QStringLiteral("Text"), mtConfirmation, AllButtons, DefaultDialogPos, 0, dmActiveForm);
    // The order on screen must be this one, not one that the platform's style picks by button
    // role.
    const QStringList expected = {"&Yes",    "&No",  "OK",         "Cancel",      "&Abort", "&Retry",
                                  "&Ignore", "&All", "N&o to All", "Yes to &All", "&Help",  "&Close"};
    EXPECT_EQ(captions, expected);
}

TEST_F(MsgDialogs, EveryButtonGivesItsResultCode) {
    // "&Help" has no row: pressing it does not end the box, so it gives no code.
    const struct {
        const char* caption;
        int code;
    } cases[] = {{"&Yes", mrYes},
                 {"&No", mrNo},
                 {"OK", mrOk},
                 {"Cancel", mrCancel},
                 {"&Abort", mrAbort},
                 {"&Retry", mrRetry},
                 {"&Ignore", mrIgnore},
                 {"&All", mrAll},
                 {"N&o to All", mrNoToAll},
                 {"Yes to &All", mrYesToAll},
                 {"&Close", mrClose}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        ClickWhenShown(QString::fromUtf8(c.caption));
        EXPECT_EQ(
            ShowMessageBox(QString(), QStringLiteral("Text"), mtWarning, AllButtons, DefaultDialogPos, 0, dmActiveForm),
            c.code);
    }
}

TEST_F(MsgDialogs, HelpButtonKeepsTheBoxOpen) {
    bool openAfterHelp = false;
    WhenShown<QMessageBox>([&](QMessageBox* box) {
        ButtonWithText(box, QStringLiteral("&Help"))->click();
        openAfterHelp = box->isVisible();
        // Help has left the box open, so a second answer is needed for the call to return.
        ButtonWithText(box, QStringLiteral("&No"))->click();
    });
    EXPECT_EQ(ShowMessageBox(QString(), QStringLiteral("Text"), mtConfirmation, MsgButtons({mbYes, mbNo, mbHelp}),
                             DefaultDialogPos, 0, dmActiveForm),
              mrNo);
    EXPECT_TRUE(openAfterHelp);
}

TEST_F(MsgDialogs, DefaultButtonIsOkThenYesThenRetry) {
    // The rank counts: Yes with No and OK gives OK, and the same set without OK gives Yes. Cancel
    // by itself is not made the default.
    const struct {
        TMsgDlgButtons set;
        QString expected; // empty: no default button
    } cases[] = {
        {MsgButtons({mbOK, mbCancel}), QStringLiteral("OK")},
        {MsgButtons({mbYes, mbNo, mbOK}), QStringLiteral("OK")},
        {MsgButtons({mbYes, mbNo}), QStringLiteral("&Yes")},
        {MsgButtons({mbAbort, mbRetry, mbIgnore}), QStringLiteral("&Retry")},
        {MsgButtons({mbCancel}), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        QString defaultCaption;
        bool focused = false;
        WhenShown<QMessageBox>([&](QMessageBox* box) {
            if (QPushButton* d = box->defaultButton()) {
                defaultCaption = d->text();
                // Default and focus are separate in Qt. Both must lie on the same button, since
                // the space bar presses the focused one.
                focused = box->focusWidget() == d;
            }
            box->close();
        });
        ShowMessageBox(QString(), QStringLiteral("Text"), mtConfirmation, c.set, DefaultDialogPos, 0, dmActiveForm);
        EXPECT_EQ(defaultCaption, c.expected);
        if (!c.expected.isEmpty()) {
            EXPECT_TRUE(focused);
        }
    }
}

TEST_F(MsgDialogs, ExplicitDefaultButtonOfTheExtendedForm) {
    QString defaultCaption;
    WhenShown<QMessageBox>([&](QMessageBox* box) {
        defaultCaption = box->defaultButton() ? box->defaultButton()->text() : QString();
        // By rank Yes would be the default here; Return giving mrNo shows that mbNo took its
        // place.
        QTest::keyClick(box->focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(ShowMessageBoxEx(QString(), QStringLiteral("Text"), mtConfirmation, MsgButtons({mbYes, mbNo, mbCancel}),
                               mbNo, DefaultDialogPos, 0, dmActiveForm),
              mrNo);
    EXPECT_EQ(defaultCaption, QStringLiteral("&No"));
}

TEST_F(MsgDialogs, EscapePressesCancelElseNoElseOk) {
    // With Yes, No and Cancel the key gives mrCancel, and without Cancel it gives mrNo. OK is
    // taken even beside Retry.
    const struct {
        const char* name;
        TMsgDlgButtons set;
        int code;
    } cases[] = {
        {"cancel", MsgButtons({mbYes, mbNo, mbCancel}), mrCancel},
        {"no", MsgButtons({mbYes, mbNo}), mrNo},
        {"ok", MsgButtons({mbOK}), mrOk},
        {"ok beside retry", MsgButtons({mbOK, mbRetry}), mrOk},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WhenShown<QMessageBox>([](QMessageBox* box) { QTest::keyClick(box->focusWidget(), Qt::Key_Escape); });
        EXPECT_EQ(
            ShowMessageBox(QString(), QStringLiteral("Text"), mtWarning, c.set, DefaultDialogPos, 0, dmActiveForm),
            c.code);
    }
}

TEST_F(MsgDialogs, EscapeDoesNothingWithoutCancelNoOrOk) {
    bool openAfterEscape = false;
    WhenShown<QMessageBox>([&](QMessageBox* box) {
        QTest::keyClick(box->focusWidget(), Qt::Key_Escape);
        QTest::qWait(250); // a button pressed by Escape would close the box meanwhile
        openAfterEscape = box->isVisible();
        ButtonWithText(box, QStringLiteral("&Ignore"))->click();
    });
    EXPECT_EQ(ShowMessageBox(QString(), QStringLiteral("Text"), mtWarning, MsgButtons({mbRetry, mbIgnore}),
                             DefaultDialogPos, 0, dmActiveForm),
              mrIgnore);
    EXPECT_TRUE(openAfterEscape);
}

TEST_F(MsgDialogs, ClosingThroughTheFrameGivesCancel) {
    // None of these sets holds Cancel, yet the result is mrCancel. Closing by the frame thus
    // differs from Escape, which gives mrOk for OK alone and mrNo for Yes and No.
    for (TMsgDlgButtons set : {MsgButtons({mbOK}), MsgButtons({mbYes, mbNo}), MsgButtons({mbAbort, mbIgnore})}) {
        SCOPED_TRACE(set);
        WhenShown<QMessageBox>([](QMessageBox* box) { box->close(); });
        EXPECT_EQ(ShowMessageBox(QString(), QStringLiteral("Text"), mtWarning, set, DefaultDialogPos, 0, dmActiveForm),
                  mrCancel);
    }
}

// Width of the box with the title; the measure is taken with the box's own font.
int BoxWidthWithTitle(TMsgDlgType type, const QString& title, int* titleWidth = nullptr) {
    int width = 0;
    WhenShown<QMessageBox>([&](QMessageBox* box) {
        width = box->width();
        if (titleWidth)
            *titleWidth = box->fontMetrics().horizontalAdvance(title);
        box->close();
    });
    ShowMessageBox(title, QStringLiteral("Short."), type, MsgButtons({mbOK}), DefaultDialogPos, 0, dmActiveForm);
    return width;
}

TEST_F(MsgDialogs, WideTitleWidensTheBoxToTitlePlusFifty) {
    const QString wide = QStringLiteral("A title that is very much wider than the short message below it");
    int titleWidth = 0;
    const int width = BoxWidthWithTitle(mtInformation, wide, &titleWidth);
    ASSERT_LT(titleWidth + 50, WorkArea().width()) << "screen too narrow for this test";
    // A title 400 pixels wide, for example, needs a box of exactly 450.
    EXPECT_EQ(width, titleWidth + 50);
}

TEST_F(MsgDialogs, NarrowTitleKeepsTheWidthAndTitleIsShown) {
    // A custom box bears the application's display name; make it short so that only the message counts.
    QGuiApplication::setApplicationDisplayName(QStringLiteral("X"));
    // The width that the message alone asks for, as the baseline for the box with the short title.
    const int untitled = BoxWidthWithTitle(mtCustom, QString());
    int titleWidth = 0;
    EXPECT_EQ(BoxWidthWithTitle(mtCustom, QStringLiteral("Hi"), &titleWidth), untitled);
    // Shows that the title plus its 50 really is the smaller of the two; otherwise equal widths
    // would prove nothing.
    EXPECT_LT(titleWidth + 50, untitled);
    QGuiApplication::setApplicationDisplayName(QString());

    QString title;
    WhenShown<QMessageBox>([&](QMessageBox* box) {
        title = box->windowTitle();
        box->close();
    });
    // ErrorBox shows the standard title; this form is given its own and must show it unchanged.
    ShowErrorBox(DefaultDialogPos, QStringLiteral("Zandrel 2.0"), QStringLiteral("Text"), dmActiveForm);
    EXPECT_EQ(title, QStringLiteral("Zandrel 2.0"));
}

// The frame is measured, with title bar and borders, since the outer rectangle is what has to stay
// in the work area.
QRect BoxFrameAt(QPoint position, const QString& message = QStringLiteral("Text")) {
    QRect frame;
    WhenShown<QMessageBox>([&](QMessageBox* box) {
        frame = box->frameGeometry();
        box->close();
    });
    ShowMessageBox(QString(), message, mtInformation, MsgButtons({mbOK}), position, 0, dmActiveForm);
    return frame;
}

TEST_F(MsgDialogs, OneNegativeCoordinateIsAPosition) {
    const QRect area = WorkArea();
    const int margin = ScaleForMonitor(20, QGuiApplication::primaryScreen());
    // A single -1 does not mean "no position". The box is pushed in to the margin: with a work
    // area starting at 0 and a margin of 20 its left edge is 20, while 300 is kept because it lies
    // below the top margin.
    const QRect frame = BoxFrameAt(QPoint(-1, 300));
    ASSERT_LE(300 + frame.height(), area.bottom()) << "screen too low for this test";
    EXPECT_EQ(frame.left(), area.left() + margin);
    EXPECT_EQ(frame.top(), qMax(300, area.top() + margin));
}

TEST_F(MsgDialogs, PositionIsKeptInTheWorkArea) {
    const QRect area = WorkArea();
    const int margin = ScaleForMonitor(20, QGuiApplication::primaryScreen());
    // At a scale of 1 the margin is 20, so offsets of 30 and 40 lie beyond it and nothing is
    // moved.
    const QRect inside = BoxFrameAt(QPoint(area.left() + 30, area.top() + 40));
    EXPECT_EQ(inside.topLeft(), QPoint(area.left() + 30, area.top() + 40));

    const QRect right = BoxFrameAt(QPoint(area.left() + area.width() - 10, area.top() + 40));
    // Asked for 10 pixels before the right edge, the box moves left until it fits with its margin.
    // In an area from 0 to 1920 a box 200 wide goes from 1910 to 1700. The sum is written out
    // because QRect::right() is one less than left plus width.
    EXPECT_EQ(right.left(), area.left() + area.width() - right.width() - margin);
}

TEST_F(MsgDialogs, NoPositionCentresInTheWorkArea) {
    const QRect area = WorkArea();
    // Whichever monitor is asked for, the primary screen's work area is the one expected here.
    for (TDefaultMonitor monitor : {dmDesktop, dmPrimary, dmMainForm, dmActiveForm}) {
        SCOPED_TRACE(monitor);
        QRect frame;
        WhenShown<QMessageBox>([&](QMessageBox* box) {
            frame = box->frameGeometry();
            box->close();
        });
        ShowMessageBox(QString(), QStringLiteral("Text"), mtInformation, MsgButtons({mbOK}), DefaultDialogPos, 0,
                       monitor);
        // Half a pixel is lost when area and box differ in parity, hence the tolerance of one.
        EXPECT_LE(std::abs(frame.center().x() - area.center().x()), 1);
        EXPECT_LE(std::abs(frame.center().y() - area.center().y()), 1);
    }
}

TEST_F(MsgDialogs, TimeOutWithoutAnswerGivesOk) {
    bool modal = true;
    // Leaves the box open, so that the time-out alone can end the call. modal starts as true, so
    // the check below fails if the callback does not run.
    WhenShown<QMessageBox>([&](QMessageBox* box) { modal = box->isModal(); });
    QElapsedTimer clock;
    clock.start();
    // The 1 is a time in seconds, matching the 1000 milliseconds checked below. The result is mrOk
    // although the box has no OK button.
    EXPECT_EQ(ShowMessageBox(QString(), QStringLiteral("Text"), mtConfirmation, MsgButtons({mbYes, mbNo}),
                             DefaultDialogPos, 1, dmActiveForm),
              mrOk);
    EXPECT_GE(clock.elapsed(), 1000);
    EXPECT_FALSE(modal);
}

TEST_F(MsgDialogs, ButtonPressedDuringTheWaitEndsIt) {
    // The answer is the button's, not the OK of the time-out.
    WhenShown<QMessageBox>([](QMessageBox* box) { ButtonWithText(box, QStringLiteral("&No"))->click(); }, 300);
    EXPECT_EQ(ShowMessageBox(QString(), QStringLiteral("Text"), mtConfirmation, MsgButtons({mbYes, mbNo}),
                             DefaultDialogPos, 5, dmActiveForm),
              mrNo);
}

TEST_F(MsgDialogs, TimedBoxClosedThroughTheFrameStillWaitsAndGivesOk) {
    bool hidden = false;
    WhenShown<QMessageBox>([&](QMessageBox* box) {
        box->close();
        // The box is gone from the screen at once, but the call still lasts its full second. The
        // result is the mrOk of the time-out, not the mrCancel that an untimed box gives when
        // closed this way.
        hidden = !box->isVisible();
    });
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(ShowMessageBox(QString(), QStringLiteral("Text"), mtWarning, MsgButtons({mbCancel}), DefaultDialogPos, 1,
                             dmActiveForm),
              mrOk);
    EXPECT_GE(clock.elapsed(), 1000);
    EXPECT_TRUE(hidden);
}

TEST_F(MsgDialogs, MultiLineMessageShowsItsLines) {
    QString text;
    WhenShown<QMessageBox>([&](QMessageBox* box) {
        text = box->text();
        box->close();
    });
    InfoBox(QStringLiteral("First line\r\nSecond <b>line</b>"));
    // The pair of CR and LF becomes a single LF. text() returns the string as stored, so this
    // shows that the tags were neither stripped nor escaped.
    EXPECT_EQ(text, QStringLiteral("First line\nSecond <b>line</b>"));
}

} // namespace

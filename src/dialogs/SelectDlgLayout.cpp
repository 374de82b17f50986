/*
 * Computes the geometry of the selection dialog as plain rectangles from measured sizes, without
 * touching a widget. ComputeSelectDialogLayout works downwards from the message to the option box
 * and the buttons, carrying the next free y along. The client width is settled first, because the
 * option box and the button columns depend on it. PlaceButtons fills the rows and hands back the
 * last row's top, from which the client height follows.
 */
#include "dialogs/SelectDlgLayout.h"

#include "util/WinUtils.h"

namespace {

constexpr int DefaultButtonWidth = 105;
constexpr int ButtonGap = 5;    // between buttons and below the last row, not scaled
constexpr int RightMargin = 10; // right of the option box, not scaled
constexpr int Columns = 3;

// Places the caller buttons in rows of three and the closing button in the last column of the
// last row; returns the top of that last row.
int PlaceButtons(TSelectDlgLayout& layout, int callerButtons, int x0, int y, int w, int bh, int pitch) {
    auto column = [&](int c) { return x0 + c * (w + ButtonGap); };
    const int fullRows = callerButtons / Columns;
    for (int r = 0; r < fullRows; ++r) {
        for (int c = 0; c < Columns; ++c)
            layout.buttons.append(QRect(column(c), y, w, bh));
        y += pitch;
    }
    // The closing button joins the remainder, so this row holds one to three buttons, pushed to
    // the right. Four caller buttons leave 4 % 3 + 1 = 2, in columns 1 and 2; three leave the
    // closing button alone in column 2.
    const int inLastRow = callerButtons % Columns + 1;
    for (int k = 0; k < inLastRow; ++k)
        layout.buttons.append(QRect(column(Columns - inLastRow + k), y, w, bh));
    return y;
}

} // namespace

TSelectDlgLayout ComputeSelectDialogLayout(const TSelectDlgMetrics& m) {
    auto s = [&](int v) { return ScaleForMonitor(v, m.pixelsPerInch); };
    TSelectDlgLayout layout;

    const int w = s(m.buttonWidth == 0 ? DefaultButtonWidth : m.buttonWidth);
    const int base = s(70) + Columns * w;
    const int left = s(50);
    const int gap = s(10);

    const int textWidth = m.bold ? MulDiv(m.textWidth, 5, 4) : m.textWidth;
    const int lineHeight = MulDiv(m.fontHeight, 12, 10);
    const int buttonHeight = MulDiv(m.fontHeight, 24, 10);
    const int captionTop = s(10);
    const int captionHeight = m.lineCount * lineHeight + gap;

    int clientWidth;
    int captionWidth;
    if (base - left - gap > textWidth) {
        captionWidth = base - left - gap;
        clientWidth = base;
    } else {
        captionWidth = textWidth;
        clientWidth = textWidth + left + gap;
    }
    layout.caption = QRect(left, captionTop, captionWidth, captionHeight);
    layout.icon = QRect(s(5), s(15), s(32), s(32));

    int y = captionTop + captionHeight + gap;
    if (m.optionShown) {
        layout.option = QRect(left, y - 5, clientWidth - left - RightMargin, m.optionHeight);
        y += m.optionHeight;
    }

    // Counted from the right edge, so a long message moves the buttons right: with w = 105, a
    // width of 385 gives 385 - 330 - 5 = 50.
    const int x0 = clientWidth - Columns * (w + ButtonGap) - ButtonGap;
    const int pitch = MulDiv(buttonHeight, 30, 26);
    const int lastRowTop = PlaceButtons(layout, m.callerButtons, x0, y, w, buttonHeight, pitch);

    layout.client = QSize(clientWidth, lastRowTop + pitch + ButtonGap);
    return layout;
}

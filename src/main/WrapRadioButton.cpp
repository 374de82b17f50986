/*
 * Paints a radio button whose text can wrap: the style draws the indicator at the left and the
 * word-wrapped text beside it, in rectangles computed anew from the current size.
 */
#include "main/WrapRadioButton.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace {
constexpr int TextGap = 4; // between indicator and text
}

TWrapRadioButton::TWrapRadioButton(const QString& text, QWidget* parent) : QRadioButton(text, parent) {}

QRect TWrapRadioButton::IndicatorRect() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    const int w = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &option, this);
    const int h = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, &option, this);
    // Centred vertically: a height of 40 and an indicator 16 high give a top of 12.
    return QRect(0, (height() - h) / 2, w, h);
}

QRect TWrapRadioButton::TextRect() const {
    // right() is the last column inside, hence the + 1: an indicator 16 wide puts the text at 20.
    const int left = IndicatorRect().right() + 1 + TextGap;
    return QRect(left, 0, qMax(0, width() - left), height());
}

QSize TWrapRadioButton::sizeHint() const {
    return QRadioButton::sizeHint();
}

QSize TWrapRadioButton::minimumSizeHint() const {
    // Leaves the text out, so that a layout may make the button narrower than its caption.
    return QSize(IndicatorRect().width(), IndicatorRect().height());
}

bool TWrapRadioButton::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}

void TWrapRadioButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);

    QStyleOptionButton indicator = option;
    indicator.rect = IndicatorRect();
    style()->drawPrimitive(QStyle::PE_IndicatorRadioButton, &indicator, &painter, this);

    const QRect area = TextRect();
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
    // Measured with the flags used for drawing, so the focus frame fits the wrapped lines.
    const QRect used = painter.fontMetrics().boundingRect(area, flags, text());
    style()->drawItemText(&painter, area, flags, option.palette, isEnabled(), text(), QPalette::WindowText);

    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = used.adjusted(-1, 0, 1, 0).intersected(rect());
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

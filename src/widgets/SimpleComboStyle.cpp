#include "widgets/SimpleComboStyle.h"

#include <QStyleOption>

TSimpleComboStyle::TSimpleComboStyle(QStyle* base, std::function<bool()> isSimple)
    : QProxyStyle(base), FIsSimple(std::move(isSimple)) {}

bool TSimpleComboStyle::SimpleCombo(ComplexControl control) const {
    return control == CC_ComboBox && FIsSimple && FIsSimple();
}

QStyleOptionFrame TSimpleComboStyle::EditFrame(const QStyleOptionComplex* option, const QWidget* widget) const {
    QStyleOptionFrame frame;
    frame.QStyleOption::operator=(*option);
    const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
    const bool framed = !combo || combo->frame;
    frame.lineWidth = framed ? baseStyle()->pixelMetric(PM_DefaultFrameWidth, option, widget) : 0;
    frame.midLineWidth = 0;
    frame.state |= State_Sunken;
    frame.features = QStyleOptionFrame::None;
    return frame;
}

// The edit field where the base style puts it, so the text does not move when the arrow comes or
// goes, reaching over the arrow's place to as far from the right edge as it is from the left.
QRect TSimpleComboStyle::WideEditField(const QStyleOptionComplex* option, const QWidget* widget) const {
    QRect field = QProxyStyle::subControlRect(CC_ComboBox, option, SC_ComboBoxEditField, widget);
    field.setRight(option->rect.right() - (field.left() - option->rect.left()));
    return field;
}

void TSimpleComboStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                           const QWidget* widget) const {
    if (!SimpleCombo(control)) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const QStyleOptionFrame frame = EditFrame(option, widget);
    baseStyle()->drawPrimitive(PE_PanelLineEdit, &frame, painter, widget);
}

QRect TSimpleComboStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                        SubControl subControl, const QWidget* widget) const {
    if (SimpleCombo(control)) {
        if (subControl == SC_ComboBoxArrow)
            return QRect();
        if (subControl == SC_ComboBoxEditField)
            return WideEditField(option, widget);
    }
    return QProxyStyle::subControlRect(control, option, subControl, widget);
}

QStyle::SubControl TSimpleComboStyle::hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                                            const QPoint& pos, const QWidget* widget) const {
    if (SimpleCombo(control))
        return option->rect.contains(pos) ? SC_ComboBoxEditField : SC_None;
    return QProxyStyle::hitTestComplexControl(control, option, pos, widget);
}

#pragma once

#include <QProxyStyle>
#include <QStyleOption>
#include <functional>

// Draws and lays out a combo box either as the base style does or, while isSimple says so, as a
// plain edit field: the frame of a line edit, the edit area over the arrow's place too, no arrow.
class TSimpleComboStyle : public QProxyStyle {
    Q_OBJECT
public:
    TSimpleComboStyle(QStyle* base, std::function<bool()> isSimple);

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget) const override;
    SubControl hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* option, const QPoint& pos,
                                     const QWidget* widget) const override;

private:
    bool SimpleCombo(ComplexControl control) const;
    QStyleOptionFrame EditFrame(const QStyleOptionComplex* option, const QWidget* widget) const;
    QRect WideEditField(const QStyleOptionComplex* option, const QWidget* widget) const;

    std::function<bool()> FIsSimple;
};

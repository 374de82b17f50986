/*
 * Builds an editable combo box whose look follows whether its list holds items. SetItems decides
 * that and SetSimple stores it in FSimple, which the style reads through a callback and showPopup
 * checks.
 */
#include "dialogs/DirComboBox.h"

#include <QApplication>
#include <QResizeEvent>
#include <QStyleFactory>

#include "widgets/SimpleComboStyle.h"

TDirComboBox::TDirComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(15);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    auto* look =
        new TSimpleComboStyle(QStyleFactory::create(QApplication::style()->name()), [this] { return FSimple; });
    // setStyle does not take ownership, so the box becomes the style's parent.
    look->setParent(this);
    setStyle(look);
    SetSimple(true);
}

void TDirComboBox::SetItems(const QStringList& items) {
    const QString text = currentText();
    // Filling the list must not signal changes; the caller's own blocking is restored afterwards.
    const bool blocked = blockSignals(true);
    clear();
    addItems(items);
    setCurrentIndex(-1);
    setEditText(text);
    blockSignals(blocked);
    SetSimple(items.isEmpty());
}

void TDirComboBox::SetSimple(bool simple) {
    FSimple = simple;
    // The base places its edit field on resizing only.
    QResizeEvent event(size(), size());
    QComboBox::resizeEvent(&event);
    update();
}

void TDirComboBox::showPopup() {
    if (!FSimple)
        QComboBox::showPopup();
}

void TDirComboBox::hidePopup() {
    QComboBox::hidePopup();
    emit CloseUp();
}

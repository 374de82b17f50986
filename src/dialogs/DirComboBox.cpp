#include "dialogs/DirComboBox.h"

#include <QLineEdit>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionFrame>

TDirComboBox::TDirComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(15);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    SetSimple(true);
}

void TDirComboBox::SetItems(const QStringList& items) {
    const QString text = currentText();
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
    QResizeEvent event(size(), size());
    resizeEvent(&event);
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

bool TDirComboBox::event(QEvent* event) {
    const bool handled = QComboBox::event(event);
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::StyleChange:
    case QEvent::FontChange:
    case QEvent::Polish:
        if (FSimple)
            PlaceSimpleEditor();
        break;
    default:
        break;
    }
    return handled;
}

void TDirComboBox::paintEvent(QPaintEvent* event) {
    if (!FSimple) {
        QComboBox::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame option;
    option.initFrom(this);
    option.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
}

void TDirComboBox::resizeEvent(QResizeEvent* event) {
    QComboBox::resizeEvent(event);
    if (FSimple)
        PlaceSimpleEditor();
}

void TDirComboBox::PlaceSimpleEditor() {
    if (!lineEdit())
        return;
    QStyleOptionFrame option;
    option.initFrom(this);
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
    lineEdit()->setGeometry(rect().adjusted(frame + 1, frame, -frame - 1, -frame));
}

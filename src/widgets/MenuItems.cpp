/*
 * Extends QAction with radio marks, group numbers, help contexts, a linked object and replaceable
 * handlers. The plain values are dynamic properties of the action, and the handlers sit in a
 * TMenuItemEvents child made on first request, so both go away with the action. SetItemChecked
 * keeps radio groups consistent, while CopyMenuItem and the freeing functions work on items whose
 * ownership may differ.
 */
#include "widgets/MenuItems.h"

#include <QAction>
#include <QMenu>

namespace {
const char* const RadioItemProperty = "radioItem";
const char* const GroupIndexProperty = "groupIndex";
const char* const HelpContextProperty = "helpContext";
const char* const ActionProperty = "linkedAction";

QMenu* ParentMenu(const QAction* item) {
    // Being the parent is not enough: an item made by NewMenuItem has its menu as parent before it
    // is added to it.
    if (auto* menu = qobject_cast<QMenu*>(item->parent()); menu && menu->actions().contains(item))
        return menu;
    for (QObject* object : item->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(object))
            return menu;
    return nullptr;
}

void SetCheckedState(QAction* item, bool checked) {
    // Qt draws an indicator for every checkable item; only a checked one shows a mark here.
    item->setCheckable(checked);
    item->setChecked(checked);
}

void UncheckRadioSiblings(QAction* item) {
    QMenu* parent = ParentMenu(item);
    if (!parent)
        return;
    // Siblings need the same group number; an item whose number was never set counts as group 0.
    for (QAction* sibling : parent->actions())
        if (sibling != item && ItemRadioItem(sibling) && ItemGroupIndex(sibling) == ItemGroupIndex(item))
            SetCheckedState(sibling, false);
}
} // namespace

TMenuItemEvents::TMenuItemEvents(QAction* item) : QObject(item) {
    // OnClick is read when the action fires, so it can be set or replaced after the connection is
    // made.
    connect(item, &QAction::triggered, this, [this, item] {
        if (OnClick)
            OnClick(item);
    });
}

TMenuItemEvents* MenuItemEvents(QAction* item) {
    auto* events = item->findChild<TMenuItemEvents*>(QString(), Qt::FindDirectChildrenOnly);
    return events ? events : new TMenuItemEvents(item);
}

bool ItemRadioItem(const QAction* item) {
    return item->property(RadioItemProperty).toBool();
}
void SetItemRadioItem(QAction* item, bool radio) {
    item->setProperty(RadioItemProperty, radio);
}
int ItemGroupIndex(const QAction* item) {
    return item->property(GroupIndexProperty).toInt();
}
void SetItemGroupIndex(QAction* item, int groupIndex) {
    item->setProperty(GroupIndexProperty, groupIndex);
}
int ItemHelpContext(const QAction* item) {
    return item->property(HelpContextProperty).toInt();
}
void SetItemHelpContext(QAction* item, int helpContext) {
    item->setProperty(HelpContextProperty, helpContext);
}
QObject* ItemAction(const QAction* item) {
    return item->property(ActionProperty).value<QObject*>();
}
void SetItemAction(QAction* item, QObject* action) {
    item->setProperty(ActionProperty, QVariant::fromValue(action));
}

bool ItemChecked(const QAction* item) {
    return item->isChecked();
}

void SetItemChecked(QAction* item, bool checked) {
    SetCheckedState(item, checked);
    // The radio flag and group must be set beforehand for the siblings to lose their marks.
    if (checked && ItemRadioItem(item))
        UncheckRadioSiblings(item);
}

QAction* NewMenuItem(QMenu* owner, const QString& caption) {
    // The menu owns the item but does not show it until the caller adds it.
    return new QAction(caption, owner);
}

QAction* NewSeparatorItem(QMenu* owner) {
    auto* item = new QAction(owner);
    item->setSeparator(true);
    return item;
}

void FreeMenuChild(QMenu* menu, QAction* child) {
    // A submenu owned by this menu is deleted and takes its own menu action along. Another item is
    // deleted if this menu is its parent; one owned elsewhere is merely taken out.
    if (QMenu* submenu = child->menu<QMenu*>(); submenu && submenu->parent() == menu)
        delete submenu;
    else if (child->parent() == menu)
        delete child;
    else
        menu->removeAction(child);
}

void ClearMenuItems(QMenu* menu) {
    // The actions are fetched anew on each pass, since freeing an item shortens the list.
    while (!menu->actions().isEmpty())
        FreeMenuChild(menu, menu->actions().constLast());
}

void CopyMenuItem(const QAction* source, QAction* dest) {
    SetItemAction(dest, ItemAction(source));
    dest->setSeparator(source->isSeparator());
    dest->setText(source->text());
    dest->setShortcut(source->shortcut());
    // Setting the state directly leaves the marks of the destination's siblings alone.
    SetCheckedState(dest, source->isChecked());
    dest->setEnabled(source->isEnabled());
    dest->setVisible(source->isVisible());
    // The cast is needed because MenuItemEvents may add its helper child to the source.
    TMenuItemEvents* from = MenuItemEvents(const_cast<QAction*>(source));
    TMenuItemEvents* to = MenuItemEvents(dest);
    // The handlers are copied by value, so replacing one on the source later does not reach the
    // copy.
    to->OnClick = from->OnClick;
    to->OnDrawItem = from->OnDrawItem;
    to->OnMeasureItem = from->OnMeasureItem;
    SetItemHelpContext(dest, ItemHelpContext(source));
    dest->setStatusTip(source->statusTip());
    SetItemRadioItem(dest, ItemRadioItem(source));
}

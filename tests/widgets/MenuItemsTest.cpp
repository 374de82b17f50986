/*
 * Checks the menu helpers that add radio groups, extra settings and event handlers to QAction.
 * Checking an item may uncheck its neighbours, copying carries settings and handlers to another
 * item, and clearing empties a menu according to who owns each action. The tests observe this
 * through ordinary QAction state and the helpers' own getters.
 */
#include "widgets/MenuItems.h"

#include "support/Printers.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <gtest/gtest.h>

namespace {
// The menu is the item's parent, which makes the item an owned child in the clearing test. Radio
// flag and group are set before the action is added.
QAction* AddItem(QMenu& menu, const QString& caption, bool radio, int group) {
    QAction* item = NewMenuItem(&menu, caption);
    SetItemRadioItem(item, radio);
    SetItemGroupIndex(item, group);
    menu.addAction(item);
    return item;
}
} // namespace

TEST(MenuItemsTest, CheckingARadioItemUnchecksOnlyRadioItemsOfItsGroupUnderTheSameParent) {
    QMenu menu, other;
    QAction* radio1 = AddItem(menu, "r1", true, 1);
    QAction* radio2 = AddItem(menu, "r2", true, 1);
    QAction* otherGroup = AddItem(menu, "g2", true, 2);
    QAction* plain = AddItem(menu, "plain", false, 1);
    QAction* elsewhere = AddItem(other, "elsewhere", true, 1);
    // These four are checked first and do not disturb each other, as they differ in group, radio
    // flag or parent. Checking radio2 afterwards can therefore only be blamed for changes seen
    // from then on.
    for (QAction* item : {radio1, otherGroup, plain, elsewhere})
        SetItemChecked(item, true);

    SetItemChecked(radio2, true);
    EXPECT_FALSE(radio1->isChecked());
    EXPECT_TRUE(radio2->isChecked());
    EXPECT_TRUE(otherGroup->isChecked());
    EXPECT_TRUE(plain->isChecked());
    EXPECT_TRUE(elsewhere->isChecked());

    SetItemChecked(radio2, false);
    EXPECT_FALSE(radio2->isChecked());
    EXPECT_FALSE(radio2->isCheckable()); // an unchecked item shows no indicator
}

TEST(MenuItemsTest, CopyTakesTheSettingsAndHandlersButNotTheGroup) {
    QMenu menu, menu2;
    QObject linked;
    // Group 99 differs from the 0 expected on the copy, so a copied group would show up.
    QAction* source = AddItem(menu, "1 a", true, 99);
    SetItemChecked(source, true);
    source->setShortcut(QKeySequence("Ctrl+K"));
    source->setEnabled(false);
    source->setStatusTip("hint");
    SetItemHelpContext(source, 12);
    SetItemAction(source, &linked);
    QObject* clickedBy = nullptr;
    // The lambda stores its sender, which later tells whether the copy or the source was reported
    // as clicked.
    MenuItemEvents(source)->OnClick = [&](QObject* sender) { clickedBy = sender; };
    MenuItemEvents(source)->OnDrawItem = [](QObject*, QPainter*, const QRect&, bool) {};

    QAction* copy = NewMenuItem(&menu2, QString());
    CopyMenuItem(source, copy);
    EXPECT_EQ(copy->text(), "1 a");
    EXPECT_TRUE(copy->isChecked());
    EXPECT_EQ(copy->shortcut(), QKeySequence("Ctrl+K"));
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_EQ(copy->statusTip(), "hint");
    EXPECT_EQ(ItemHelpContext(copy), 12);
    EXPECT_EQ(ItemAction(copy), &linked);
    EXPECT_TRUE(ItemRadioItem(copy));
    EXPECT_EQ(ItemGroupIndex(copy), 0);
    EXPECT_TRUE(MenuItemEvents(copy)->OnDrawItem);
    EXPECT_FALSE(MenuItemEvents(copy)->OnMeasureItem);

    // The copy took over the disabled state, and a disabled QAction ignores trigger(), so it has
    // to be enabled before the click can reach the handler.
    copy->setEnabled(true);
    copy->trigger();
    EXPECT_EQ(clickedBy, copy);

    QAction* separator = NewSeparatorItem(&menu);
    QAction* separatorCopy = NewMenuItem(&menu2, QString());
    CopyMenuItem(separator, separatorCopy);
    EXPECT_TRUE(separatorCopy->isSeparator());
}

TEST(MenuItemsTest, ClearingDeletesOwnedChildrenAndOnlyTakesOutForeignOnes) {
    QMenu menu;
    // This action lives on the stack without a parent, so ClearMenuItems must remove it from the
    // menu without deleting it.
    QAction foreign("foreign");
    // QPointer becomes null when its object is destroyed, which lets the test detect deletion
    // without touching a dangling pointer.
    QPointer<QAction> owned = AddItem(menu, "owned", false, 0);
    QPointer<QMenu> submenu = new QMenu("sub", &menu);
    menu.addMenu(submenu);
    menu.addAction(&foreign);
    ClearMenuItems(&menu);
    EXPECT_TRUE(menu.actions().isEmpty());
    EXPECT_TRUE(owned.isNull());
    EXPECT_TRUE(submenu.isNull());
    EXPECT_EQ(foreign.text(), "foreign");
}

#pragma once

#include <QObject>
#include <QRect>
#include <functional>

class QAction;
class QMenu;
class QPainter;

// Used only by the history list's menu mirroring, which the program never calls.
// Menu items as the history list sees them: a menu item with children is a QMenu, its children
// are its actions. The settings that QAction does not carry itself live beside it: the radio
// flag, group index and help context as dynamic properties, the click and owner-draw handlers
// in a small object owned by the action.

using TMenuDrawItemEvent = std::function<void(QObject* Sender, QPainter* ACanvas, const QRect& ARect, bool Selected)>;
using TMenuMeasureItemEvent = std::function<void(QObject* Sender, QPainter* ACanvas, int& Width, int& Height)>;
using TNotifyEvent = std::function<void(QObject* Sender)>;

class TMenuItemEvents : public QObject {
    Q_OBJECT
public:
    explicit TMenuItemEvents(QAction* item);

    TNotifyEvent OnClick;
    TMenuDrawItemEvent OnDrawItem;
    TMenuMeasureItemEvent OnMeasureItem;
};

// The handlers of an item, created on first use; its OnClick runs when the item is triggered.
TMenuItemEvents* MenuItemEvents(QAction* item);

bool ItemRadioItem(const QAction* item);
void SetItemRadioItem(QAction* item, bool radio);
int ItemGroupIndex(const QAction* item);
void SetItemGroupIndex(QAction* item, int groupIndex);
int ItemHelpContext(const QAction* item);
void SetItemHelpContext(QAction* item, int helpContext);
QObject* ItemAction(const QAction* item);
void SetItemAction(QAction* item, QObject* action);

bool ItemChecked(const QAction* item);
// Checks or unchecks the item. Checking a radio item unchecks the other radio items of its group
// under the same parent menu. An unchecked item shows no check indicator at all.
void SetItemChecked(QAction* item, bool checked);

// A new item owned by menu (not yet appended).
QAction* NewMenuItem(QMenu* owner, const QString& caption);
QAction* NewSeparatorItem(QMenu* owner);
// Frees a child: a child owned by the menu is deleted, any other is only taken out.
void FreeMenuChild(QMenu* menu, QAction* child);
// Frees all children, the last one first.
void ClearMenuItems(QMenu* menu);
// Copies action, caption (and separator kind), shortcut, checked and enabled state, visibility,
// click, draw and measure handlers, help context, hint and radio flag; not the group index.
void CopyMenuItem(const QAction* source, QAction* dest);

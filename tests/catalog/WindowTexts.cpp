/*
 * Walks through a window and records its designed texts under keys that name the window, the
 * object and the property. CollectWindowTexts numbers the objects and hands each to TextCollector,
 * which picks the properties that fit its class and stores those that are not blank. It takes the
 * window itself first, then its child widgets, each followed by its actions, and last the actions
 * that no widget carries. Because the numbers follow this order, a window built the same way twice
 * yields the same keys, and the texts of two languages can be compared key by key.
 */
#include "WindowTexts.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAction>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSet>
#include <QTabBar>
#include <QWidget>

namespace {

// Keeps a reference to the caller's map, which must outlive the collector.
class TextCollector {
public:
    TextCollector(const QString& windowName, WindowTexts& texts) : FWindow(windowName), FTexts(texts) {}

    void Widget(QWidget* w, const QString& name) {
        if (w->isWindow())
            Add(name, QStringLiteral("title"), w->windowTitle());
        Add(name, QStringLiteral("tooltip"), w->toolTip());
        Add(name, QStringLiteral("status tip"), w->statusTip());
        Add(name, QStringLiteral("what's this"), w->whatsThis());
        // At most one branch applies to a widget. A class not listed gives only its title,
        // tooltip, status tip and what's-this text.
        if (auto* label = qobject_cast<QLabel*>(w))
            Add(name, QStringLiteral("text"), label->text());
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            Add(name, QStringLiteral("text"), button->text());
        else if (auto* group = qobject_cast<QGroupBox*>(w))
            Add(name, QStringLiteral("title"), group->title());
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            Add(name, QStringLiteral("placeholder"), edit->placeholderText());
        else if (auto* menu = qobject_cast<QMenu*>(w))
            Add(name, QStringLiteral("menu title"), menu->title());
        else if (auto* tabs = qobject_cast<QTabBar*>(w))
            Tabs(tabs, name);
        else if (auto* header = qobject_cast<QHeaderView*>(w))
            Columns(header, name);
    }

    void Action(QAction* action, const QString& name) {
        Add(name, QStringLiteral("text"), action->text());
        // Without a tooltip of its own an action shows its text.
        if (action->toolTip() != QString(action->text()).remove(QLatin1Char('&')))
            Add(name, QStringLiteral("tooltip"), action->toolTip());
        Add(name, QStringLiteral("status tip"), action->statusTip());
    }

private:
    void Tabs(QTabBar* tabs, const QString& name) {
        for (int i = 0; i < tabs->count(); ++i) {
            Add(name, QStringLiteral("tab %1 text").arg(i), tabs->tabText(i));
            Add(name, QStringLiteral("tab %1 tooltip").arg(i), tabs->tabToolTip(i));
        }
    }

    void Columns(QHeaderView* header, const QString& name) {
        // Without a model there is nothing to ask for column titles.
        if (!header->model())
            return;
        for (int i = 0; i < header->count(); ++i)
            Add(name, QStringLiteral("column %1").arg(i),
                header->model()->headerData(i, header->orientation(), Qt::DisplayRole).toString());
    }

    void Add(const QString& object, const QString& property, const QString& text) {
        // Blank texts are left out. For window "w", a QLabel named "a" and number 3, the key is
        // "w: QLabel a#3 text".
        if (!text.trimmed().isEmpty())
            FTexts.insert(FWindow + QLatin1String(": ") + object + QLatin1Char(' ') + property, text);
    }

    QString FWindow;
    WindowTexts& FTexts;
};

// The number keeps objects apart that share a class and have no name.
QString ObjectName(const QObject* object, int index) {
    return QStringLiteral("%1 %2#%3")
        .arg(QLatin1String(object->metaObject()->className()), object->objectName())
        .arg(index);
}

} // namespace

void CollectWindowTexts(QWidget* window, const QString& windowName, WindowTexts& texts) {
    TextCollector collect(windowName, texts);
    collect.Widget(window, ObjectName(window, 0));
    // An action may sit in several widgets, such as a menu and a tool bar, but is recorded once,
    // where it is met first. Its number is the size of the set after its insertion, so actions
    // count from 1.
    QSet<QAction*> seen;
    const auto actionsOf = [&](QWidget* w) {
        for (QAction* action : w->actions()) {
            if (!seen.contains(action)) {
                seen.insert(action);
                collect.Action(action, ObjectName(action, int(seen.size())));
            }
        }
    };
    actionsOf(window);
    const QList<QWidget*> children = window->findChildren<QWidget*>();
    // The window itself has number 0, so the children start at 1.
    for (int i = 0; i < children.size(); ++i) {
        collect.Widget(children[i], ObjectName(children[i], i + 1));
        actionsOf(children[i]);
    }
    // Actions of the window that no widget shows (yet).
    for (QAction* action : window->findChildren<QAction*>()) {
        if (!seen.contains(action)) {
            seen.insert(action);
            collect.Action(action, ObjectName(action, int(seen.size())));
        }
    }
}

#include "i18n/WidgetTranslation.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QWidget>

#include "i18n/Translation.h"

namespace {

// Marks an object whose texts are done, so that a second call leaves them alone.
const char* const TranslatedMark = "zandrelTranslated";

bool TakeOnce(QObject* object) {
    if (object->property(TranslatedMark).toBool())
        return false;
    object->setProperty(TranslatedMark, true);
    return true;
}

void TranslateAction(QAction* action, const QString& domain) {
    if (!TakeOnce(action))
        return;
    // Without a tooltip of its own an action shows its text, which follows the translated text.
    const QString toolTip = action->toolTip();
    const bool ownToolTip = toolTip != QString(action->text()).remove(QLatin1Char('&'));
    action->setText(TranslateIn(domain, action->text()));
    if (ownToolTip)
        action->setToolTip(TranslateIn(domain, toolTip));
}

void TranslateWidget(QWidget* w, const QString& domain) {
    const auto tr = [&domain](const QString& text) { return TranslateIn(domain, text); };
    if (!TakeOnce(w))
        return;
    if (w->isWindow() && !w->windowTitle().isEmpty())
        w->setWindowTitle(tr(w->windowTitle()));
    if (!w->toolTip().isEmpty())
        w->setToolTip(tr(w->toolTip()));
    if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(tr(label->text()));
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(tr(button->text()));
    else if (auto* group = qobject_cast<QGroupBox*>(w))
        group->setTitle(tr(group->title()));
    else if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->setPlaceholderText(tr(edit->placeholderText()));
    else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setTabText(i, tr(tabs->tabText(i)));
            tabs->setTabToolTip(i, tr(tabs->tabToolTip(i)));
        }
    }
    for (QAction* action : w->actions())
        TranslateAction(action, domain);
}

} // namespace

void TranslateWidgetTree(QWidget* root, const QString& domain) {
    if (!root)
        return;
    TranslateWidget(root, domain);
    for (QWidget* child : root->findChildren<QWidget*>())
        TranslateWidget(child, domain);
    // Actions that belong to the tree without being added to a widget (a menu's own action, say).
    for (QAction* action : root->findChildren<QAction*>())
        TranslateAction(action, domain);
}

#pragma once

#include <QString>

class QWidget;

// Translates every designed text of a widget tree in a domain: window titles, labels, buttons,
// tab captions, tooltips, group titles, actions and menus.
void TranslateWidgetTree(QWidget* root, const QString& domain);

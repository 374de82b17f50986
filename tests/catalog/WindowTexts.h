#pragma once

#include <QMap>
#include <QString>

class QWidget;

// The texts a user reads in a window, by a key that names the window, the object (class, name
// and its place in the window) and the property. Only designed texts are taken: titles, labels,
// button and check box captions, group titles, placeholders, tab texts, tooltips, menu and action
// texts, column titles; never what a field or list holds.
using WindowTexts = QMap<QString, QString>;
void CollectWindowTexts(QWidget* window, const QString& windowName, WindowTexts& texts);

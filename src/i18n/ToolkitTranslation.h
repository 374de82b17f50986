#pragma once

#include <QLocale>

class QCoreApplication;
class QTranslator;

// Loads Qt's own translations (standard dialog buttons, the edit fields' context menus) for the
// user's language, so that texts the toolkit draws itself match our catalogs. Returns the
// installed translator (owned by the application), or nothing when the system has no translation
// for the language.
QTranslator* InstallToolkitTranslations(QCoreApplication& app, const QLocale& locale = QLocale());

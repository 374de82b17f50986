/*
 * Loads the "qtbase" catalog for the locale from Qt's own translations directory and installs it
 * in the application.
 */
#include "i18n/ToolkitTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

QTranslator* InstallToolkitTranslations(QCoreApplication& app, const QLocale& locale) {
    auto* translator = new QTranslator(&app);
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Otherwise the unused translator would live as long as app, its parent.
        delete translator;
        return nullptr;
    }
    app.installTranslator(translator);
    return translator;
}

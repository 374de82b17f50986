#pragma once

#include <QString>

// Message-catalog translation. Catalogs are GNU gettext ".mo" files, looked up as
// <dir>/<language>/LC_MESSAGES/<domain>.mo, with <dir> the folder "locale" beside the program,
// else the installed share folder. The language comes from the environment (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG).

inline const QString DefaultDomain = QStringLiteral("default");
inline const QString DialogsDomain = QStringLiteral("dialogs");

// Binds both domains once; programDir is the folder of the running executable (with or without
// a trailing delimiter). Safe to call more than once; later calls rebind.
void InitTranslation(const QString& programDir);

// The language of the catalog that translates the default domain ("de", from its header), found by
// the same rules as every translation; empty when the texts stay English.
QString CatalogLanguage();

// Translates a text in the default domain; an untranslated text comes back unchanged.
QString Translate(const QString& msgid);
// Translates a text in a named domain.
QString TranslateIn(const QString& domain, const QString& msgid);
// Translates a text that tells a number n, in the form of the language's plural rule for n (the
// catalog's Plural-Forms); untranslated, singular for 1 and plural otherwise. The number is not put
// in: the text keeps its placeholder for it.
QString TranslatePlural(const QString& singular, const QString& plural, qint64 n);
// The same in a named domain.
QString TranslatePluralIn(const QString& domain, const QString& singular, const QString& plural, qint64 n);

#pragma once

#include <QString>

#include "i18n/Translation.h"

// A text of the dialogs' message domain, translated at the moment it is shown.
inline QString Tr(const char* text) {
    return TranslateIn(DialogsDomain, QString::fromUtf8(text));
}

// A text of the dialogs' domain that tells the number n, in the language's form for n.
inline QString TrPlural(const char* singular, const char* plural, qint64 n) {
    return TranslatePluralIn(DialogsDomain, QString::fromUtf8(singular), QString::fromUtf8(plural), n);
}

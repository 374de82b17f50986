#pragma once

#include <QString>

#include "i18n/Translation.h"

// A text of the dialogs' message domain, translated at the moment it is shown.
inline QString Tr(const char* text) {
    return TranslateIn(DialogsDomain, QString::fromUtf8(text));
}

// Placeholder until the catalog layer lands: texts come back untranslated.
#include "i18n/Translation.h"

void InitTranslation(const QString&) {}
QString Translate(const QString& msgid) {
    return msgid;
}
QString TranslateIn(const QString&, const QString& msgid) {
    return msgid;
}

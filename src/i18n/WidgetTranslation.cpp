// Placeholder until the catalog layer lands.
#include "i18n/WidgetTranslation.h"

void TranslateWidgetTree(QWidget*, const QString&) {}

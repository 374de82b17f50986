// Placeholder.
#include "main/ManualFile.h"

QString ReadManualText(const QString&) {
    return QString();
}

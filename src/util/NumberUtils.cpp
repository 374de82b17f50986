// Placeholder.
#include "util/NumberUtils.h"

QString FormatByteSize(qint64 size, bool, bool, QChar) {
    return QString::number(size) + QStringLiteral(" B");
}

#pragma once

#include <QChar>
#include <QString>
#include <QtGlobal>

// A byte count as a short text with a unit ("1.50 GiB"). A decimalSeparator of QChar() (0)
// takes the user's locale.
QString FormatByteSize(qint64 size, bool decimalUnits = false, bool dropZeroDecimals = false,
                       QChar decimalSeparator = QChar());

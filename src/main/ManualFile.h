#pragma once

#include <QString>

inline const QString ManualFileName = QStringLiteral("Zandrel.txt");

// The manual's text with "\n" line ends, or the empty text when the file does not exist. A file
// that exists but cannot be read raises ZandrelError naming the file and the reason.
QString ReadManualText(const QString& fileName);

#pragma once

#include <QString>

inline const QString AppId = QStringLiteral("org.zandrel.Zandrel");

// The value of a key of the [Desktop Entry] group; empty when the key is missing.
QString DesktopValue(const QString& desktopFile, const QString& key);

// An install folder (as configured, relative or absolute) under the prefix.
QString InstalledDir(const QString& prefix, const char* dir);

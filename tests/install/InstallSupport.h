#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

inline const QString AppId = QStringLiteral("org.zandrel.Zandrel");

struct ProcessResult {
    int exitCode = -1;
    QString output; // standard output and error, merged
};

// Runs a tool to its end (at most the timeout), with DESTDIR set when destDir is given.
ProcessResult RunTool(const QString& program, const QStringList& arguments, const QByteArray& destDir = {},
                      int timeoutMs = 120000);

// The value of a key of the [Desktop Entry] group; empty when the key is missing.
QString DesktopValue(const QString& desktopFile, const QString& key);

// An install folder (as configured, relative or absolute) under the prefix.
QString InstalledDir(const QString& prefix, const char* dir);

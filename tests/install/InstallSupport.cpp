/*
 * Reads single values from a desktop file and resolves configured install folders for the install
 * tests.
 */
#include "InstallSupport.h"

#include "support/TestEnv.h"

#include <QDir>

QString DesktopValue(const QString& desktopFile, const QString& key) {
    const QStringList lines = QString::fromUtf8(ReadFileBytes(desktopFile)).split('\n');
    for (const QString& line : lines) {
        // The '=' keeps Name from matching Name[de]=; the first matching line wins.
        if (line.startsWith(key + '='))
            return line.mid(key.size() + 1);
    }
    return {};
}

QString InstalledDir(const QString& prefix, const char* dir) {
    const QString d = QString::fromUtf8(dir);
    return QDir::isAbsolutePath(d) ? d : prefix + '/' + d;
}

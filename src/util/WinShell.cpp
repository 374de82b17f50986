// Placeholder.
#include "util/WinShell.h"

#include <QStandardPaths>

QString SpecialFolderPath(int folder) {
    if (folder == CSIDL_APPDATA)
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (folder == CSIDL_PERSONAL)
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QString();
}
QString ReadShellLink(const QString&) {
    return QString();
}
int FileOperationDelete(const QString&, bool, bool) {
    return 1;
}

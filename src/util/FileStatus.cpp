/*
 * Wraps lstat, encoding the path as Qt's file functions do.
 */
#include "util/FileStatus.h"

#include <QFile>

#ifdef Q_OS_UNIX
bool LStat(const QString& path, struct stat& st) {
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}
#endif

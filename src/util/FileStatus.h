#pragma once

#include <QString>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <sys/stat.h>

// The status of the entry itself: a symbolic link's own, not its target's. False when the entry
// cannot be reached (errno says why).
bool LStat(const QString& path, struct stat& st);
#endif

#pragma once

#include <QString>
#include <QStringList>

// Whether the folder is the root of a mounted file system, a bind mount included: the kernel's
// mount-root flag where it has one, else a change of device from the folder above. A symbolic link
// is never followed, so a link is no mount point.
bool IsMountPoint(const QString& path);

// The mount points at or below the folder, in the order met, found without following a link and
// without entering a mount point. Their contents belong to another file system, so nothing that
// removes the folder as a whole may take them along.
QStringList MountPointsBelow(const QString& folder);

#pragma once

#include <QString>

// Gives the calling thread a mount namespace of its own, once, whose mounts never travel back to
// the rest of the system. Empty on success, else why not (mounting needs root).
QString EnterPrivateMountNamespace();

// A folder bound onto another in the calling thread's private mount namespace while the object
// lives; skipReason() says why there is no mount.
class BindMount {
public:
    BindMount(const QString& source, const QString& mountPoint);
    ~BindMount();
    BindMount(const BindMount&) = delete;
    BindMount& operator=(const BindMount&) = delete;

    bool mounted() const { return FSkipReason.isEmpty(); }
    QString skipReason() const { return FSkipReason; }

private:
    QString FMountPoint;
    QString FSkipReason;
};

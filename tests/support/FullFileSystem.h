#pragma once

#include <QString>

// A small tmpfs mounted on a folder while the object lives, in a mount namespace of the calling
// thread's own, so that the mount is never seen outside the test. Needs the right to mount (root
// in CI); skipReason() says why there is no mount otherwise. Unmounted (and its files gone) at the
// end.
class FullFileSystem {
public:
    explicit FullFileSystem(const QString& mountPoint, int sizeKiB = 64);
    ~FullFileSystem();
    FullFileSystem(const FullFileSystem&) = delete;
    FullFileSystem& operator=(const FullFileSystem&) = delete;

    bool mounted() const { return FSkipReason.isEmpty(); }
    QString skipReason() const { return FSkipReason; }

    // Writes a file "filler" until not one more byte fits. False (with a reason in skipReason())
    // when the disk did not fill.
    bool fill();

private:
    QString FMountPoint;
    QString FSkipReason;
};

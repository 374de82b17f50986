/*
 * Makes bind mounts that stay within the calling thread's namespace: BindMount enters that
 * namespace, then mounts, and the first step to fail leaves the reason that also tells the
 * destructor there is nothing to detach.
 */
#include "support/PrivateMounts.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>

namespace {

QString Reason(const char* step) {
    return QStringLiteral("%1 failed: %2").arg(QLatin1String(step), QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

QString EnterPrivateMountNamespace() {
    // unshare affects only the calling thread, so the result is kept per thread; a failure is kept
    // too and not tried again.
    static thread_local QString result = [] {
        if (::unshare(CLONE_NEWNS) != 0)
            return Reason("unshare(CLONE_NEWNS)");
        // A new namespace inherits shared propagation, which would still carry mounts outside.
        // This has to follow unshare, or it would change the system's own mounts.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return Reason("making the mounts private");
        return QString();
    }();
    return result;
}

BindMount::BindMount(const QString& source, const QString& mountPoint) : FMountPoint(mountPoint) {
    FSkipReason = EnterPrivateMountNamespace();
    if (FSkipReason.isEmpty() && ::mount(QFile::encodeName(source).constData(),
                                         QFile::encodeName(mountPoint).constData(), nullptr, MS_BIND, nullptr) != 0)
        FSkipReason = Reason("mount --bind");
}

BindMount::~BindMount() {
    if (mounted())
        ::umount2(QFile::encodeName(FMountPoint).constData(), MNT_DETACH);
}

/*
 * Locks without waiting, by flock first and then by a write record lock.
 */
#include "util/FileLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>

bool LockExclusively(int fd) {
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return false;
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
#ifdef F_OFD_SETLK
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0)
        return true;
    // EINVAL means the kernel lacks this command, so F_SETLK serves instead.
    if (errno != EINVAL)
        return false;
#endif
    return ::fcntl(fd, F_SETLK, &lock) == 0;
}

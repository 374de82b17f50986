#pragma once

#include "util/Errors.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

// Replaces the file's content in one step: the bytes go into a temporary file beside it, which is
// written, given the old file's mode (and owner, where the process may set it), synced and closed,
// and only then renamed over the old file. Any failure before the rename removes the temporary file
// and leaves the old one as it was. A symbolic link is followed to its final target, which is
// replaced; the link stays. A new file gets the mode that creating it under the umask would give.
// Raises a ZandrelError whose message is the system's reason for the failure.
void WriteFileAtomically(const QString& fileName, const QByteArray& bytes);
// The same for content given in pieces, written one after the other.
void WriteFileAtomically(const QString& fileName, const std::vector<QByteArrayView>& pieces);

// Raised by the writers above when the folder refuses the new file: it may not be made there, or
// may not take the old file's name (a sticky folder, the old file someone else's). The old file is
// as it was.
class FolderRefusedError : public ZandrelError {
public:
    using ZandrelError::ZandrelError;
};

// The same steps for the very name given, with no link followed: whatever that name holds (a
// symbolic link included) is replaced, so the caller checks it first. old is what the caller found
// there and wants replaced, its mode and owner taken over; nothing for a new file.
void ReplaceFileAtomically(const QString& fileName, const std::optional<struct stat>& old,
                           const std::vector<QByteArrayView>& pieces);

// The system calls of the steps above, one table for the process. Tests replace an entry to make
// that step fail; everything else uses the defaults.
struct AtomicFileCalls {
    std::function<int(const char* path, int flags, mode_t mode)> openTemporary;
    std::function<ssize_t(int fd, const void* data, size_t size)> write;
    std::function<int(int fd, uid_t owner, gid_t group)> fchown;
    std::function<int(int fd, mode_t mode)> fchmod;
    std::function<int(int fd)> syncFile;
    std::function<int(int fd)> close;
    std::function<int(const char* from, const char* to)> rename;
    std::function<int(const char* path, int flags)> openFolder;
    std::function<int(int fd)> syncFolder;
    std::function<int(const char* path)> unlink;

    static AtomicFileCalls System();
};

AtomicFileCalls& AtomicFileSystemCalls();

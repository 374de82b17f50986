#include "main/DecoderFile.h"

#include "i18n/Translation.h"
#include "ini/AtomicFile.h"
#include "main/ScriptTexts.h"
#include "util/Errors.h"
#include "util/FileLock.h"
#include "util/PathUtils.h"
#include "util/SystemError.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString LinkReason() {
    return Translate(QStringLiteral("It is a symbolic link"));
}

QString NotRegularReason() {
    return Translate(QStringLiteral("It is not a regular file"));
}

// Why a name that lstat or fstat describes cannot be replaced; empty for a regular file.
QString KindReason(const struct stat& st) {
    if (S_ISLNK(st.st_mode))
        return LinkReason();
    if (S_ISDIR(st.st_mode))
        return SystemErrorText(EISDIR);
    return S_ISREG(st.st_mode) ? QString() : NotRegularReason();
}

// The existing file, opened for writing (which it must allow) and locked for as long as it lives,
// without following a link and without waiting on a pipe.
class LockedOldFile {
public:
    ~LockedOldFile() {
        if (FFd >= 0)
            ::close(FFd);
    }

    // Empty when the name may be replaced; found() says whether a file is there.
    QString open(const QByteArray& path) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            struct stat named = {};
            if (::lstat(path.constData(), &named) != 0)
                return errno == ENOENT ? QString() : SystemErrorText(errno);
            if (const QString reason = KindReason(named); !reason.isEmpty())
                return reason;
            FFd = ::open(path.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            if (FFd < 0)
                return OpenReason(errno);
            if (::fstat(FFd, &FStat) != 0)
                return SystemErrorText(errno);
            if (FStat.st_dev == named.st_dev && FStat.st_ino == named.st_ino) {
                if (const QString reason = KindReason(FStat); !reason.isEmpty())
                    return reason;
                return LockExclusively(FFd) ? QString() : Translate(QStringLiteral("It is in use by another program"));
            }
            ::close(FFd); // swapped in between: look again
            FFd = -1;
        }
        return SystemErrorText(EAGAIN);
    }

    std::optional<struct stat> found() const { return FFd >= 0 ? std::optional<struct stat>(FStat) : std::nullopt; }

    // For a folder that refuses a new file: the bytes go over the old ones from the start, and only
    // then is the file cut to their size and synced. Empty on success, else why not.
    QString writeInPlace(QByteArrayView bytes) const {
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t written = ::pwrite(FFd, bytes.data() + done, size_t(bytes.size() - done), off_t(done));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return SystemErrorText(written < 0 ? errno : EIO);
            done += written;
        }
        if (::ftruncate(FFd, off_t(bytes.size())) != 0 || ::fsync(FFd) != 0)
            return SystemErrorText(errno);
        return QString();
    }

private:
    static QString OpenReason(int error) {
        if (error == ELOOP)
            return LinkReason();
        if (error == ENXIO) // a pipe without a reader, put there after the look
            return NotRegularReason();
        return SystemErrorText(error);
    }

    int FFd = -1;
    struct stat FStat = {};
};

} // namespace

QString DecoderFileName(const QString& directoryText) {
    return DirectoryWithDelimiter(directoryText) + QStringLiteral("decode.js");
}

TFileWriteResult WriteFileIntoFolder(const QString& folder, const QString& name, const QByteArray& bytes) {
    TFileWriteResult result{DirectoryWithDelimiter(folder) + name, QString()};
    if (name.isEmpty() || name.contains(PathDelimiter())) {
        result.reason = SystemErrorText(EINVAL);
        return result;
    }
    if (result.fileName.contains(QChar(0))) {
        result.reason = Translate(QStringLiteral("The name holds a NUL character"));
        return result;
    }
    LockedOldFile old;
    result.reason = old.open(QFile::encodeName(result.fileName));
    if (!result.reason.isEmpty())
        return result;
    try {
        ReplaceFileAtomically(result.fileName, old.found(), {QByteArrayView(bytes)});
    } catch (const FolderRefusedError& error) {
        result.reason = old.found() ? old.writeInPlace(bytes) : error.message();
    } catch (const ZandrelError& error) {
        result.reason = error.message();
    }
    return result;
}

TFileWriteResult WriteDecoderFile(const QString& directoryText) {
    return WriteFileIntoFolder(directoryText, QStringLiteral("decode.js"), DecoderFileText().toLatin1());
}

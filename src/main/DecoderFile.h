#pragma once

#include <QByteArray>
#include <QString>

// What became of writing a file: the full name that was tried and, when it failed, why, in the
// user's language.
struct TFileWriteResult {
    QString fileName;
    QString reason; // empty on success
    bool ok() const { return reason.isEmpty(); }
};

// "decode.js" in the typed directory: the directory with one trailing delimiter (none when it is
// empty), then the file name.
QString DecoderFileName(const QString& directoryText);

// Writes the bytes as the file name in the folder (the current directory when the folder is
// empty). Only a regular file is replaced, and only when it can be opened for writing and nobody
// else holds a lock on it; a symbolic link, a pipe, a device or a folder of that name is refused
// and stays as it was. The bytes go into a new file beside it that takes the old file's mode and
// is renamed over it, so a write that fails leaves the old file whole. Where the folder refuses the
// new file (it may not be written, as in a shared web root, or it is sticky and the old file
// someone else's) but the old file may be written, the bytes go into the old file itself, opened
// without following a link and locked as above: written over it from the start, then cut to their
// size. A write that fails there leaves the file part new. The folder is not created.
TFileWriteResult WriteFileIntoFolder(const QString& folder, const QString& name, const QByteArray& bytes);

// The decoder as "decode.js" into the typed directory.
TFileWriteResult WriteDecoderFile(const QString& directoryText);

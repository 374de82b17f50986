#pragma once

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

// Reads the page file whole, without following a link and without waiting on a pipe, and tells
// what the file was when it was read. Empty when it was read, else why not.
QString ReadPageFile(const QString& path, QByteArray& bytes, struct stat& read);

// Why the user may not change the page file; empty when they may. It takes write permission on the
// file itself, which a rename in its folder would not ask for; for root, whom the system lets
// write anything, a write bit in the file's mode.
QString PageWriteRefusal(const QString& path);

// Writes the page's new bytes in one step, keeping its mode, unless the file is no longer the one
// that was read (written to or replaced since); empty on success, else why not.
QString ReplacePageFile(const QString& path, const QByteArray& bytes, const struct stat& read);

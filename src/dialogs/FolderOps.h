#pragma once

#include <QString>

// Deletes the directory that base and sub name (sub relative to base, empty for base itself) with
// everything in it: subdirectories first, depth first, then the directory's files, then the
// directory itself (base only when deleteBase). Links to directories and mount points are removed
// as entries of their own and never entered. Adds to the three counters: directories removed,
// files deleted, entries that could not be removed. A directory that keeps an undeletable file
// stays, and so do the directories above it.
void DeleteDirectoryTree(const QString& base, const QString& sub, bool deleteBase, unsigned& dirs, unsigned& files,
                         unsigned& failures);

// What became of making a folder: the full path that was asked for (the parent, one delimiter and
// the name as typed) and, when it failed, why, in the user's language.
struct TNewFolderResult {
    QString path;
    QString reason; // empty on success
    bool ok() const { return reason.isEmpty(); }
};

// Makes the folder that name gives below parent, an absolute path, with every missing level; a
// name may hold delimiters, and a folder that exists already is fine. The new folder always lies
// below parent: the name is refused when it is empty or blank, holds a "." or ".." part or a part
// that is blank, holds a NUL, or is longer than the file system allows; an existing symbolic link
// in the name is not followed. A failure leaves the levels made before it.
TNewFolderResult CreateSubfolder(const QString& parent, const QString& name);

// Why the entry at path may not be renamed at all, in the user's language: the file system's root
// and mount points belong to the system. Empty when it may.
QString RenameRefusal(const QString& path);

// Renames the file or folder at path to name in the same folder; empty on success, else why not,
// in the user's language. The name is refused when it is empty or blank, is "." or "..", holds a
// delimiter or a NUL, or when an entry of that name exists: nothing is ever replaced.
QString RenameEntry(const QString& path, const QString& name);

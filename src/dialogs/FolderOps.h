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

// Creates the directory with every missing parent; true also when it existed already.
bool CreateDirectoryWithParents(const QString& path);

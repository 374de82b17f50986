#pragma once

#include <QCollatorSortKey>
#include <QString>
#include <optional>
#include <vector>

class NameOrder;

// One entry of a folder as the folder tree needs it.
struct FolderEntry {
    QString name;
    bool isDir = false;     // a folder, or a link to one
    bool isLink = false;    // a symbolic link
    bool isArchive = false; // a regular file that a shell opens like a folder
    std::optional<QCollatorSortKey> key;

    bool IsHidden() const { return name.startsWith(QLatin1Char('.')); }
};

// The folders (and links to folders) and archives of a folder, unsorted: the names come from
// readdir with their type; only links and entries of unknown type are looked up with stat.
// Empty when the folder cannot be read.
std::vector<FolderEntry> ReadFolderEntries(const QString& folder);

// Sorts entries with their keys computed once: folders first, then archives, each by name.
void SortFolderEntries(std::vector<FolderEntry>& entries, const NameOrder& order);
// The order SortFolderEntries gives, for entries whose keys are set.
bool FolderEntryLess(const FolderEntry& a, const FolderEntry& b);

// One entry of a folder as the file list needs it: what a stat that follows links tells.
struct FileEntry {
    QString name;
    qint64 size = 0;
    qint64 modifiedMs = 0;   // since the epoch
    bool isDir = false;      // a folder, or a link to one
    bool isRegular = false;  // a regular file, or a link to one
    bool isDangling = false; // a symbolic link whose target is gone
    std::optional<QCollatorSortKey> key;

    bool IsHidden() const { return name.startsWith(QLatin1Char('.')); }
};

// Every entry of a folder but "." and "..", with its size and time, sorted by name with the keys
// computed once. Empty when the folder cannot be read.
std::vector<FileEntry> ReadFolderFiles(const QString& folder, const NameOrder& order);

/*
 * Reads a folder with readdir in two ways: a cheap one for the folder tree, which calls stat only
 * when the entry type leaves a doubt, and a full one for the file list, which calls it for each
 * entry. Names are looked up relative to the open directory, so no full paths are built. Sort keys
 * are computed before sorting, as both comparisons read them without a check.
 */
#include "dialogs/FolderListing.h"

#include <QFile>
#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

#include "dialogs/NameOrder.h"
#include "dialogs/ShellFolders.h"

namespace {

struct DirCloser {
    // The descriptor from dirfd belongs to the DIR and is closed with it, so the readers do not
    // close it themselves.
    void operator()(DIR* dir) const { closedir(dir); }
};

bool IsDotEntry(const char* name) {
    // True for "." and ".." but not for ".git" or "..a".
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

// What an entry is, by its type from readdir where that tells enough, else by stat.
bool Classify(int dirFd, const dirent& entry, FolderEntry& out) {
    if (entry.d_type == DT_DIR) {
        out.isDir = true;
        return true;
    }
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN && entry.d_type != DT_REG)
        return false; // devices, pipes, sockets: never a folder
    out.isLink = entry.d_type == DT_LNK;
    // A plain file needs no stat; isDir keeps its default of false.
    if (entry.d_type == DT_REG)
        return true;
    struct stat info {};
    if (fstatat(dirFd, entry.d_name, &info, 0) != 0)
        return false; // a dangling link
    out.isDir = S_ISDIR(info.st_mode);
    // The stat above followed links, so it cannot tell a link from its target; a second one that
    // does not follow decides. With DT_LNK this is known already.
    if (entry.d_type == DT_UNKNOWN) {
        struct stat own {};
        out.isLink = fstatat(dirFd, entry.d_name, &own, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(own.st_mode);
    }
    return out.isDir || S_ISREG(info.st_mode);
}

int Group(const FolderEntry& entry) {
    return entry.isDir ? 0 : 1;
}

} // namespace

std::vector<FolderEntry> ReadFolderEntries(const QString& folder) {
    std::vector<FolderEntry> entries;
    std::unique_ptr<DIR, DirCloser> dir(opendir(QFile::encodeName(folder).constData()));
    if (!dir)
        return entries;
    const int fd = dirfd(dir.get());
    while (const dirent* entry = readdir(dir.get())) {
        if (IsDotEntry(entry->d_name))
            continue;
        FolderEntry out;
        if (!Classify(fd, *entry, out))
            continue;
        out.name = QFile::decodeName(entry->d_name);
        // The test goes by name, and Classify has let through only folders and regular files, or
        // links to them. Other files are left out below.
        out.isArchive = !out.isDir && IsArchiveFile(out.name);
        if (out.isDir || out.isArchive)
            entries.push_back(std::move(out));
    }
    return entries;
}

// Both keys must be set, since they are dereferenced here.
bool FolderEntryLess(const FolderEntry& a, const FolderEntry& b) {
    if (Group(a) != Group(b))
        return Group(a) < Group(b);
    return NameOrder::KeyLess(*a.key, a.name, *b.key, b.name);
}

void SortFolderEntries(std::vector<FolderEntry>& entries, const NameOrder& order) {
    // Keys that are already there are kept, so sorting a list again after adding entries computes
    // only the new ones.
    for (FolderEntry& entry : entries)
        if (!entry.key)
            entry.key = order.Key(entry.name);
    std::sort(entries.begin(), entries.end(), FolderEntryLess);
}

namespace {

FileEntry StatEntry(int dirFd, const char* name) {
    FileEntry out;
    out.name = QFile::decodeName(name);
    struct stat info {};
    if (fstatat(dirFd, name, &info, 0) != 0) {
        // The link itself is still there though its target is not. If this fails too, the entry
        // vanished after readdir, and it is returned with just its name.
        out.isDangling = fstatat(dirFd, name, &info, AT_SYMLINK_NOFOLLOW) == 0;
        return out;
    }
    out.isDir = S_ISDIR(info.st_mode);
    out.isRegular = S_ISREG(info.st_mode);
    out.size = info.st_size;
    // 12 s and 345678901 ns give 12345 ms; the cast makes the product 64 bits wide.
    out.modifiedMs = qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
    return out;
}

} // namespace

std::vector<FileEntry> ReadFolderFiles(const QString& folder, const NameOrder& order) {
    std::vector<FileEntry> entries;
    std::unique_ptr<DIR, DirCloser> dir(opendir(QFile::encodeName(folder).constData()));
    if (!dir)
        return entries;
    const int fd = dirfd(dir.get());
    while (const dirent* entry = readdir(dir.get()))
        if (!IsDotEntry(entry->d_name))
            entries.push_back(StatEntry(fd, entry->d_name));
    // One key per entry, made before the sort, spares collating the names anew in each comparison.
    for (FileEntry& entry : entries)
        entry.key = order.Key(entry.name);
    std::sort(entries.begin(), entries.end(), [](const FileEntry& a, const FileEntry& b) {
        return NameOrder::KeyLess(*a.key, a.name, *b.key, b.name);
    });
    return entries;
}

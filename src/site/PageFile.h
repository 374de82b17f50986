#pragma once

#include "site/SiteFolder.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/stat.h>

// Reads the page file whole, without following a link and without waiting on a pipe, and tells
// what the file was when it was read. Empty when it was read, else why not.
QString ReadPageFile(const TSiteFolder& folder, const QByteArray& name, QByteArray& bytes, struct stat& read);
QString ReadPageFile(const QString& path, QByteArray& bytes, struct stat& read);

// Why the user may not change the page file; empty when they may. It takes write permission on the
// file itself, which a rename in its folder would not ask for; for root, whom the system lets
// write anything, a write bit in the file's mode.
QString PageWriteRefusal(const TSiteFolder& folder, const QByteArray& name);
QString PageWriteRefusal(const QString& path);

// The emptied file of a page as it was, left under a temporary name until the run removes it.
struct TEmptiedPage {
    TSiteFolderPtr folder;
    QByteArray name;
    ino_t inode = 0;
};

// Removes it, unless its name holds another file now.
void RemoveEmptiedPage(const TEmptiedPage& page);

// A page's new bytes on their way into its place, in two steps so that many pages can share one
// sync between them. The page stays locked from the first step to the end.
class TPageReplacement {
public:
    TPageReplacement() = default;
    ~TPageReplacement(); // a new file that is not in place is removed
    TPageReplacement(const TPageReplacement&) = delete;
    TPageReplacement& operator=(const TPageReplacement&) = delete;

    // Writes the bytes into a new file beside the page, readable by its owner only, with the
    // page's owner and extended attributes. Empty on success, else why not.
    QString prepare(const TSiteFolderPtr& folder, const QByteArray& name, const QByteArray& bytes,
                    const struct stat& read);
    // After the new file's bytes were synced: exchanges it with the page, unless the page is gone
    // or no longer the one that was read, and gives it the page's mode. Empty on success. The page
    // as it was is then under the new file's temporary name until removeOld or emptyOld, or the end
    // of this object, removes it.
    QString commit();
    void removeOld();
    // Frees the blocks of the page as it was at once, when it has no other name and no other
    // program holds it open (a reader that opened the page before keeps reading it as it was), and
    // leaves its empty file; else removes it. Removing many files while others are made costs some
    // file systems a search past each one removed for every file made, so a run leaves them to
    // its end.
    std::optional<TEmptiedPage> emptyOld();

private:
    TSiteFolderPtr FFolder;
    QByteArray FName;
    QByteArray FTemporary; // the new file's name, empty while there is none
    struct stat FRead = {};
    int FPage = -1; // the page, locked
    int FFd = -1;   // the new file
    bool FPlaced = false;
    bool FOldLeft = false; // the page as it was is under FTemporary
};

// Makes the bytes written into the folder's file system durable; empty on success.
QString SyncFileSystemOf(const TSiteFolder& folder);
// Makes the renames in the folder durable (a file system that cannot sync folders has done all it can).
void SyncFolder(const TSiteFolder& folder);

// All the steps for one page, with a sync of its own: unless the file is no longer the one that was
// read (written to, replaced or removed since), its new bytes take its place, with its mode.
QString ReplacePageFile(const TSiteFolderPtr& folder, const QByteArray& name, const QByteArray& bytes,
                        const struct stat& read);
QString ReplacePageFile(const QString& path, const QByteArray& bytes, const struct stat& read);

// Makes the name, which held the file that was read, another name of the file at toName (the
// page's new file, written through another of the file's names), unless it names another file now.
QString LinkPageName(const TSiteFolderPtr& folder, const QByteArray& name, const struct stat& read,
                     const TSiteFolder& toFolder, const QByteArray& toName);

// A name that the new file of a page gets while it is written: ".NAME.zandrel-XXXXXX".
bool IsTemporaryPageName(const QByteArray& name);

// A name that the new file of a decoder gets while it is written: ".decode.js.XXXXXX" or
// ".zandrel.js.XXXXXX", as the writer of files that replace others in one step names them.
bool IsTemporaryDecoderName(const QByteArray& name);

// Removes a temporary file of a page that an earlier run left, unless it is no longer the file the
// walk found or a running program holds it. True when it was removed.
bool RemoveLeftoverFile(const TSiteFolder& folder, const QByteArray& name, ino_t inode);

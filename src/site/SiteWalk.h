#pragma once

#include "site/SiteFolder.h"

#include <QByteArray>
#include <QString>

#include <sys/types.h>
#include <vector>

// One thing found below a path given to protect: a page to handle, or a file that is left and
// why.
struct TSiteEntry {
    QString path; // the given path joined with the names below it, as the user reads it
    // The way from the page's folder to the folder of the decoders: "", "../", "../../", ...
    QString decoderPrefix;
    bool xhtml = false;    // named *.xhtml
    QString problem;       // non-empty: left as it is, for this reason
    QByteArray realPath;   // the page's own path with no link in it; same page, same path
    TSiteFolderPtr folder; // the folder it was found in, held open; the page is read and written through it
    QByteArray name;       // its name in that folder
    dev_t device = 0;      // the file it names: two names of one file are one page
    ino_t inode = 0;
    nlink_t links = 1;     // the file's names, in the tree or out of it
    qint64 size = 0;       // as the walk found it
    bool leftover = false; // a temporary file that an earlier run left behind
};

struct TSiteTree {
    bool isFolder = false;
    QString decoderFolder; // where the page's decoders go; empty: the current directory
    std::vector<TSiteEntry> entries;
};

// A page by its name: *.html, *.htm or *.xhtml, in any letter case.
bool IsPageName(const QString& name);

// The pages at or below the path, in a stable order (names compared byte by byte, each folder's
// entries in turn, a subfolder's before the next entry). Symbolic links below the path are not
// followed: one to a page or folder inside the tree is passed over, since its target is found as
// itself; one that leads out of the tree or nowhere is an entry with its problem. A path that is
// itself a link to a folder is walked as that folder. Each folder is opened from the one above it
// without following a link, and stays open for its entries. A temporary file of a page that an
// earlier run left is an entry of its own, to be removed.
TSiteTree WalkSite(const QString& path);

#pragma once

#include <QByteArray>

#include <memory>

// A folder of a site held open from the moment the walk found it: its pages are read, checked and
// replaced relative to it, so a name above it that is renamed or swapped for a link meanwhile
// changes nothing about where they are.
class TSiteFolder {
public:
    explicit TSiteFolder(int fd) : FFd(fd) {}
    ~TSiteFolder();
    TSiteFolder(const TSiteFolder&) = delete;
    TSiteFolder& operator=(const TSiteFolder&) = delete;

    int fd() const { return FFd; }

private:
    int FFd;
};

using TSiteFolderPtr = std::shared_ptr<const TSiteFolder>;

// The folder by its path, links followed (as the user named it); errno tells why on nullptr.
TSiteFolderPtr OpenSiteFolder(const QByteArray& path);

// A folder below one that is open, by its name, no link followed; errno tells why on nullptr.
TSiteFolderPtr OpenSiteSubfolder(const TSiteFolder& parent, const QByteArray& name);

// The folder of a file path ("." for a bare name) and the file's name in it.
TSiteFolderPtr OpenFolderOfFile(const QByteArray& path, QByteArray& name);

// Lets the run hold as many folders open as the system allows the process.
void RaiseOpenFileLimit();

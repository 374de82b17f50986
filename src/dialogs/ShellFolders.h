#pragma once

#include <QString>
#include <QStringList>

// Named roots of the folder tree; any other root text is a folder path.
inline const QString RootDesktop = QStringLiteral("rfDesktop");
inline const QString RootPersonal = QStringLiteral("rfPersonal");
inline const QString RootMyComputer = QStringLiteral("rfMyComputer");
inline const QString RootNetwork = QStringLiteral("rfNetwork");

// The folder that a root shows as its top node. Desktop and documents (the given folder) fall back
// to the home folder when they do not exist; the network is where the desktop mounts the user's
// shares ($XDG_RUNTIME_DIR/gvfs), else the file-system root.
QString RootFolderPath(const QString& root, const QString& documentsFolder);
bool IsSameRoot(const QString& a, const QString& b);

// A folder is a link when it is a symbolic link or a folder shortcut (a folder holding
// "target.lnk").
QString FolderShortcutFile(const QString& folder);
bool IsFolderLink(const QString& folder);

// Archives that a shell can open like folders.
bool IsArchiveFile(const QString& fileName);

// "<available> free of <total>" for the volume holding the directory (the current directory's
// volume for an empty text); empty when the volume cannot be queried.
QString FreeSpaceText(const QString& directory);

// The most entries of the directory history.
constexpr int DirHistoryMax = 15;

// Column widths of the file list in "X" widths: name, size, type, date modified.
constexpr int MinNameColumnChars = 12;
QList<int> FileColumnChars(int listWidthChars);
// Widths that do not fit into the room (in "X" widths) are shared out in the proportions of the
// designed list: name 17, size 12, type 15, date modified 17.
QList<int> FitFileColumnChars(QList<int> chars, int roomChars);

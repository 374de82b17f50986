#pragma once

#include <QString>

// Shell folder numbers that the program asks for.
constexpr int CSIDL_PERSONAL = 5; // the user's documents folder
constexpr int CSIDL_APPDATA = 26; // the user's configuration folder

// The folder's path without a trailing delimiter: CSIDL_APPDATA is $XDG_CONFIG_HOME, else
// ~/.config (whether it exists or not); CSIDL_PERSONAL is the XDG documents folder, or the empty
// text when it does not exist. Unknown numbers give the empty text.
QString SpecialFolderPath(int folder);

// The target path stored in a Windows shortcut file (".lnk"), the network path first; the link is
// not resolved, so a target that no longer exists still comes back. Empty when it cannot be read
// or is no regular file (a pipe named like a shortcut does not block).
QString ReadShellLink(const QString& fileName);

// Moves a directory with everything in it into the user's trash (allowUndo) or deletes it.
// A trailing delimiter is ignored; a link to a directory is removed itself. A directory that is or
// holds a mount point (MountPointsBelow) is refused whole. 0 on success, else an errno code
// (ENOENT, ENOTDIR, EINVAL for an empty path or the root, EBUSY for a mount point, EACCES when the
// data folder cannot be made, the system's code or EIO when the move failed). Nothing here asks or
// shows progress, so silent changes nothing.
int FileOperationDelete(const QString& directory, bool allowUndo, bool silent);

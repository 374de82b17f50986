#pragma once

#include <QString>

// Shell folder numbers that the program asks for.
constexpr int CSIDL_PERSONAL = 5; // the user's documents folder
constexpr int CSIDL_APPDATA = 26; // the user's configuration folder

// The folder's path, or the empty text for unknown numbers and missing folders.
QString SpecialFolderPath(int folder);

// The target path stored in a Windows shortcut file (".lnk"); empty when it cannot be read.
QString ReadShellLink(const QString& fileName);

// Moves a directory with everything in it into the user's trash (allowUndo) or deletes it.
// 0 on success, a non-zero code otherwise.
int FileOperationDelete(const QString& directory, bool allowUndo, bool silent);

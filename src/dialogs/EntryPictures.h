#pragma once

#include <QIcon>

class QAbstractFileIconProvider;

// The pictures of a folder and a file in the directory dialog's views: the icon theme's, or the
// program's own where the desktop has no icon theme.
QIcon FolderPicture(const QAbstractFileIconProvider& icons);
QIcon FilePicture(const QAbstractFileIconProvider& icons);

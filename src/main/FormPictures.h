#pragma once

#include <QIcon>
#include <QString>

// A 20 x 20 button picture of the main window by its name ("info", "power", "copy", "foldertree",
// "floppy"), with its greyed twin for the disabled state.
QIcon FormPicture(const QString& name);

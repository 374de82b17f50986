#pragma once

#include <QString>
#include <QStringList>

inline const QString ManualFileName = QStringLiteral("Zandrel.txt");

// The manual's file name in a language ("de": "Zandrel.de.txt"); the English one for the empty text.
QString ManualFileNameIn(const QString& language);

// Where the manual is looked for, in this order: the working directory; the installed copy, in
// the data folder of the prefix that the program's folder belongs to (<bindir>/../share/zandrel
// with the default install folders); the program's own folder, where the build puts its copy. An
// empty programDir gives only the first. With a language ("de", "de_AT") each place offers the
// manual in that language first, then in its main language ("de"), then the English one.
QStringList ManualFileCandidates(const QString& workingDir, const QString& programDir,
                                 const QString& language = QString());
// The first candidate that exists and is no folder (a pipe or a device is taken, and reported
// when it is read); the empty text when there is none.
QString FindManualFile(const QString& workingDir, const QString& programDir, const QString& language = QString());

// The manual's text with "\n" line ends, or the empty text when the file does not exist. A file
// that exists but cannot be read raises ZandrelError naming the file and the reason.
QString ReadManualText(const QString& fileName);

#pragma once

#include "app/VersionInfo.h"

#include <QString>

class QDate;

// The running executable, recorded at module start-up before any window exists:
extern QString ProgramFile; // full path of the executable
extern QString ProgramDir;  // its directory, with trailing path delimiter
extern QString ProgramName; // its file name without directory and extension

// Version strings of the executable, filled by InitVersionStrings; Comments holds the version text.
extern TFileVersionInfo VersionInfo;

// The path of the running executable, from the system; empty when it cannot be found.
QString RunningExecutablePath();
// Sets ProgramFile, ProgramDir and ProgramName from an executable path.
void InitProgramPaths(const QString& executable);

// AppPath: the user's configuration folder (created if missing), else ProgramDir. UserPath: the
// user's documents folder. Both with a trailing path delimiter.
void InitUserPaths(QString& AppPath, QString& UserPath);

// The settings file in the folder: ProgramName with ".ini" unless the name has a "." of its own.
QString SettingsFileName(const QString& appPath);

// The date in the user's short date format: the one of the environment's time locale (LC_ALL,
// LC_TIME, LANG), as "date +%x" writes it; Qt's short format of the locale where that is missing.
QString ShortDateText(const QDate& date);

// Reads the version record of ProgramFile into VersionInfo, with the fallbacks for a file without
// one, and fills the program name, the version suffix " (Version x.y.z)" and the file's date.
void InitVersionStrings(const QString& title, const QString& fallbackVersion, const QString& fallbackCopyright,
                        int parts, QString& ProgVersName, QString& ProgVers, QString& ProgVersDate);
// The same for the given executable file.
void InitVersionStringsFrom(const QString& executable, const QString& title, const QString& fallbackVersion,
                            const QString& fallbackCopyright, int parts, QString& ProgVersName, QString& ProgVers,
                            QString& ProgVersDate);

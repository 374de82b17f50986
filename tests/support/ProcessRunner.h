#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct TCommandRun {
    int exitCode = -1; // -1: it crashed or did not end in time
    QByteArray out;
    QByteArray err;
};

// The environment of a build script on a machine without a desktop: no DISPLAY, WAYLAND_DISPLAY or
// QT_QPA_PLATFORM, the home and the XDG folders in home, English messages.
QProcessEnvironment HeadlessEnvironment(const QString& home);

// Runs the program to its end in the folder (the current one when empty), standard input closed;
// its standard output goes to outputFile when one is given.
TCommandRun RunProgram(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                       const QString& folder = QString(), const QString& outputFile = QString());

// The names in the folder and below it, for checking that a run left a home untouched.
QStringList FilesBelow(const QString& folder);

#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <string>

// The one way the tests run a program to its end.

struct TCommandRun {
    int exitCode = -1; // -1: it did not start, crashed or did not end in time
    QByteArray out;
    QByteArray err; // where it did not start or end in time, a line that says so ends it

    QString outText() const;  // standard output as UTF-8
    std::string said() const; // all it wrote, for a failure message
};

// Only stops a hang: the programs the tests run end within a second or two.
inline constexpr int ProgramHangMs = 60000;

// The environment of a build script on a machine without a desktop: no DISPLAY, WAYLAND_DISPLAY or
// QT_QPA_PLATFORM, the home and the XDG folders in home, English messages.
QProcessEnvironment HeadlessEnvironment(const QString& home);

// Runs the program to its end in the environment (this process's unless told) and the folder (the
// current one when empty), standard input closed; its standard output goes to outputFile when one
// is given. A program still running after timeoutMs is killed.
TCommandRun RunProgram(const QString& program, const QStringList& arguments,
                       const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                       const QString& folder = QString(), const QString& outputFile = QString(),
                       int timeoutMs = ProgramHangMs);

// The names in the folder and below it, for checking that a run left a home untouched.
QStringList FilesBelow(const QString& folder);

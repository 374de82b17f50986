#pragma once

// A private X server with a window manager, for the tests that show real windows: Xvfb (one screen
// of 1024x768 at 24 bits and 96 dpi, or the size ZANDREL_XVFB_SCREEN gives) and openbox. The server takes the first
// free display number from ZANDREL_FIRST_DISPLAY on (99 without it; zandrel_add_test's X11 sets it from
// ZANDREL_E2E_FIRST_DISPLAY) and goes on to the next one when another server takes a number first.
// While it runs, DISPLAY of this process names it, so that the programs and tools that the test
// starts, and a QApplication made afterwards, show on it.
#include "support/ProcessRunner.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class VirtualDisplay {
public:
    VirtualDisplay() = default;
    ~VirtualDisplay(); // ends the window manager and the server, and gives DISPLAY back
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // Starts the server and the window manager and waits until both answer; false when either does
    // not come up, and failure() says why.
    bool Start();
    QString failure() const { return FFailure; }
    QString name() const { return FName; } // ":300"

private:
    enum class ServerStart { Up, Taken, Failed };
    ServerStart StartServer(int number);
    bool StartWindowManager();

    QProcess FServer;
    QProcess FWindowManager;
    QString FName;
    QString FFailure;
    bool FHadDisplay = false;
    QByteArray FOldDisplay;
};

// On the display that DISPLAY names, a VirtualDisplay's while it runs:

// The environment of a program of ours shown there: the xcb platform, English messages.
QProcessEnvironment XProgramEnvironment();
// Runs an X tool (xdotool, xprop, xclip, import) there, for at most 20 seconds.
TCommandRun RunXTool(const QString& tool, const QStringList& arguments);
// The id of the first visible window whose name matches the pattern; empty while there is none.
QString VisibleWindow(const QString& namePattern);
// Waits for the program's window: the id of the first visible window whose name matches the
// pattern; empty when the program ends first or no such window comes within the time.
[[nodiscard]] QString WindowOf(const QProcess& program, const QString& namePattern, int timeoutMs);
// Saves what the screen shows into a file of that name in the current folder and returns its path,
// for a failure message.
QString SaveScreenshot(const QString& fileName);

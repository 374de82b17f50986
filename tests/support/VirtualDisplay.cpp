/*
 * Runs an Xvfb server with openbox on it for GUI tests and offers helpers that look for windows
 * and take screenshots there. Start() walks the display numbers until a server comes up, points
 * this process's DISPLAY at it and then brings up the window manager; the destructor undoes this
 * in reverse, as openbox is a client of the server. The free functions read the process
 * environment at each call, so they reach the new server only once Start() has set DISPLAY.
 */
#include "support/VirtualDisplay.h"

#include "support/WaitFor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>

#include <sys/prctl.h>

namespace {

constexpr int DefaultFirstDisplay = 99;
constexpr int DisplaysTried = 100;
constexpr int ToolHangMs = 20000;
// A loaded machine (a sanitizer build beside other builds) once took over 15 seconds for openbox.
constexpr int ComeUpMs = 20000;
constexpr int WindowManagerTries = 3;

// A test that needs another screen sets ZANDREL_XVFB_SCREEN ("1280x1024x24").
QString ScreenSize() {
    const QString size = qEnvironmentVariable("ZANDREL_XVFB_SCREEN");
    return size.isEmpty() ? QStringLiteral("1024x768x24") : size;
}

int FirstDisplayNumber() {
    // An unset, non-numeric or negative value falls back to 99, while 0 is accepted.
    bool ok = false;
    const int number = qEnvironmentVariableIntValue("ZANDREL_FIRST_DISPLAY", &ok);
    return ok && number >= 0 ? number : DefaultFirstDisplay;
}

// A server that another started, or a lock it left: Xvfb itself also refuses such a number.
bool DisplayInUse(int number) {
    return QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)) ||
           QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number));
}

// The pid that the server's lock file names; 0 while there is none.
qint64 LockOwner(int number) {
    // The lock holds the pid padded with blanks, hence trimmed(); text that is no number also
    // gives 0, which never equals the pid of a running server.
    QFile lock(QStringLiteral("/tmp/.X%1-lock").arg(number));
    return lock.open(QIODevice::ReadOnly) ? lock.readAll().trimmed().toLongLong() : 0;
}

// What the test starts ends with it, also when the test is killed at its time limit.
void EndWithTheTest(QProcess& process) {
    // The modifier runs in the child between fork and exec, and the setting survives the exec. The
    // kernel sends the signal when the thread that started the process ends, so that thread must
    // live as long as the process is needed.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

void End(QProcess& process) {
    if (process.state() == QProcess::NotRunning)
        return;
    // Asks first, so that Xvfb can remove its lock and socket, and kills only after 5 seconds.
    // Once the process has ended, the same QProcess can be started again.
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished();
    }
}

} // namespace

VirtualDisplay::~VirtualDisplay() {
    End(FWindowManager);
    End(FServer);
    if (FName.isEmpty())
        return;
    if (FHadDisplay)
        qputenv("DISPLAY", FOldDisplay);
    else
        qunsetenv("DISPLAY");
}

bool VirtualDisplay::Start() {
    const int first = FirstDisplayNumber();
    for (int number = first; number < first + DisplaysTried; ++number) {
        if (DisplayInUse(number))
            continue;
        const ServerStart start = StartServer(number);
        // Only a taken number moves the search on; another failure, such as a missing Xvfb, would
        // just repeat for the next number.
        if (start == ServerStart::Failed)
            return false;
        if (start == ServerStart::Up)
            return StartWindowManager();
    }
    // With the default start this reads from :99 to :198, as 99 + 100 - 1 = 198.
    FFailure = QStringLiteral("no free X display from :%1 to :%2").arg(first).arg(first + DisplaysTried - 1);
    return false;
}

VirtualDisplay::ServerStart VirtualDisplay::StartServer(int number) {
    const QString name = QStringLiteral(":%1").arg(number);
    EndWithTheTest(FServer);
    FServer.start(QStringLiteral("Xvfb"), {name, "-nolisten", "tcp", "-screen", "0", ScreenSize(), "-dpi", "96"});
    if (!FServer.waitForStarted()) {
        FFailure = QStringLiteral("Xvfb did not start: ") + FServer.errorString();
        return ServerStart::Failed;
    }
    // The server is ours once its lock names it; then it answers when it is ready.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), name);
    const bool up = WaitFor(
        [&] {
            return FServer.state() == QProcess::NotRunning ||
                   (LockOwner(number) == FServer.processId() &&
                    RunProgram("xprop", {"-root", "_XKB_RULES_NAMES"}, environment, {}, {}, ToolHangMs).exitCode == 0);
        },
        ComeUpMs);
    // waitForFinished() returns false for a process that has already ended, hence the state test
    // before it; the 100 ms catch a server that is just going down.
    if (FServer.state() == QProcess::NotRunning || FServer.waitForFinished(100)) {
        const QString said = QString::fromLocal8Bit(FServer.readAllStandardError());
        // Another server took the number after it looked free.
        if (said.contains(QStringLiteral("already active")) || said.contains(QStringLiteral("listening sockets")))
            return ServerStart::Taken;
        FFailure = QStringLiteral("Xvfb on %1 ended:\n").arg(name) + said;
        return ServerStart::Failed;
    }
    if (!up) {
        FFailure = QStringLiteral("Xvfb on %1 did not answer within %2 s:\n").arg(name).arg(ComeUpMs / 1000) +
                   QString::fromLocal8Bit(FServer.readAllStandardError());
        End(FServer);
        return ServerStart::Failed;
    }
    FName = name;
    // The flag tells an unset variable from an empty one, so that the destructor can put back
    // either.
    FHadDisplay = qEnvironmentVariableIsSet("DISPLAY");
    FOldDisplay = qgetenv("DISPLAY");
    // openbox and RunXTool() take the display from this process's environment, so this has to come
    // before StartWindowManager().
    qputenv("DISPLAY", FName.toLocal8Bit());
    return ServerStart::Up;
}

// On a busy machine openbox may take its time, or end at once; it gets a few tries.
bool VirtualDisplay::StartWindowManager() {
    QString said;
    for (int attempt = 0; attempt < WindowManagerTries; ++attempt) {
        EndWithTheTest(FWindowManager);
        FWindowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        if (!FWindowManager.waitForStarted()) {
            FFailure = QStringLiteral("openbox did not start: ") + FWindowManager.errorString();
            return false;
        }
        const bool up = WaitFor(
            [this] {
                return FWindowManager.state() == QProcess::NotRunning ||
                       RunXTool(QStringLiteral("xprop"), {"-root", "_NET_SUPPORTING_WM_CHECK"})
                           .outText()
                           .contains("window id");
            },
            ComeUpMs);
        // The wait also ends with true when openbox has ended early, so only a process that still
        // runs counts as success.
        if (up && FWindowManager.state() == QProcess::Running)
            return true;
        End(FWindowManager);
        said +=
            QStringLiteral("try %1: ").arg(attempt + 1) + QString::fromLocal8Bit(FWindowManager.readAllStandardError());
        // A window manager that ended may leave its mark on the root window.
        RunXTool(QStringLiteral("xprop"), {"-root", "-remove", "_NET_SUPPORTING_WM_CHECK"});
    }
    FFailure = QStringLiteral("openbox did not come up on %1:\n").arg(FName) + said;
    return false;
}

QProcessEnvironment XProgramEnvironment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    // Both of these would win over LANG.
    environment.remove(QStringLiteral("LANGUAGE"));
    environment.remove(QStringLiteral("LC_ALL"));
    return environment;
}

TCommandRun RunXTool(const QString& tool, const QStringList& arguments) {
    return RunProgram(tool, arguments, QProcessEnvironment::systemEnvironment(), QString(), QString(), ToolHangMs);
}

// xdotool reads the pattern as a regular expression and prints one window id a line; the first is
// taken, and no match gives an empty string.
QString VisibleWindow(const QString& namePattern) {
    return RunXTool(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", namePattern})
        .outText()
        .section(QLatin1Char('\n'), 0, 0)
        .trimmed();
}

// The search goes by title, not by process, so the pattern must fit only this program's windows.
// Start the program before the call: one that is not running ends the wait with an empty result.
QString WindowOf(const QProcess& program, const QString& namePattern, int timeoutMs) {
    QString window;
    const bool shown = WaitFor(
        [&] {
            window = VisibleWindow(namePattern);
            return !window.isEmpty() || program.state() == QProcess::NotRunning;
        },
        timeoutMs);
    return shown && program.state() != QProcess::NotRunning ? window : QString();
}

// The path comes back whether or not import succeeded; a relative name lands in the current
// folder.
QString SaveScreenshot(const QString& fileName) {
    const QString file = QDir::current().absoluteFilePath(fileName);
    RunXTool(QStringLiteral("import"), {"-window", "root", file});
    return file;
}

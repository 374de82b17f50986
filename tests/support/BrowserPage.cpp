/*
 * Loads local page files in a headless browser and returns the document of each as text, one entry
 * per file in the order given. LoadedPageSources() looks up the program and takes one of two
 * paths: Chromium runs as a separate process for each file and prints the document itself, while a
 * single Firefox stays open and is asked for one page after the other. A browser failure is not
 * thrown but becomes the text of the page it concerns, so a caller gets a list of the expected
 * length either way.
 */
#include "support/BrowserPage.h"

#include "support/FirefoxMarionette.h"
#include "support/TestEnv.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <memory>

#include <unistd.h>

namespace {

// The limit for one Chromium process, counted from when ChromiumResult() begins to wait for it,
// not from its start.
constexpr int HangMs = 90000;
// How long a page may take to reach what the test waits for.
constexpr int ReadyMs = 30000;

// JavaScript off as a visitor turns it off, in the profile's settings: with
// --blink-settings=scriptEnabled=false the browser cannot dump the page either.
void PrepareChromiumProfile(const QString& profileDir, const PageLoad& load) {
    if (load.scriptsOn)
        return;
    QDir().mkpath(profileDir + "/Default");
    // Must be on disk before the browser starts, because Chromium reads the profile's preferences
    // at startup.
    WriteFileBytes(profileDir + "/Default/Preferences",
                   R"({"profile": {"default_content_setting_values": {"javascript": 2}}})");
}

QStringList ChromiumArguments(const QString& file, const QString& profileDir) {
    // fromLocalFile() also escapes characters such as "#" in the path, which would otherwise begin
    // a fragment of the URL.
    QStringList args{"--headless",
                     "--disable-gpu",
                     "--disable-quic",
                     "--no-first-run",
                     "--disable-background-networking",
                     "--disable-component-update",
                     "--disable-sync",
                     "--user-data-dir=" + profileDir,
                     "--virtual-time-budget=5000", // runs the page's timers, in virtual time
                     "--dump-dom",
                     QUrl::fromLocalFile(file).toString()};
    // Chromium refuses to start as root with its sandbox; users never run it so.
    if (geteuid() == 0)
        args.prepend(QStringLiteral("--no-sandbox"));
    return args;
}

QString ChromiumResult(QProcess& process) {
    // A program that could not be started ends up here too, as waitForFinished() returns false for
    // it.
    if (!process.waitForFinished(HangMs)) {
        process.kill();
        // Collects the killed process, so that its QProcess is not destroyed while it still runs.
        process.waitForFinished();
        return QStringLiteral("(chromium did not finish)");
    }
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    return process.exitCode() == 0 ? out : QStringLiteral("(chromium failed: ") + process.readAllStandardError() + ')';
}

// One browser per page, a few at a time: each dumps its page and ends.
QStringList ChromiumSources(const QString& program, const QStringList& files, const QString& profileDir,
                            const PageLoad& load) {
    // With 10 files the batches start at 0, 4 and 8, and the last holds two. A batch has to end
    // completely before the next one starts.
    constexpr qsizetype AtOnce = 4;
    QStringList sources;
    for (qsizetype first = 0; first < files.size(); first += AtOnce) {
        std::vector<std::unique_ptr<QProcess>> running;
        for (qsizetype i = first; i < std::min(first + AtOnce, files.size()); ++i) {
            // The file's index names the profile. Two Chromium processes cannot share a user data
            // directory: the second would hand its page to the first and end.
            const QString profile = profileDir + '/' + QString::number(i);
            PrepareChromiumProfile(profile, load);
            // QProcess can be neither copied nor moved, so the vector holds pointers to it.
            running.push_back(std::make_unique<QProcess>());
            running.back()->start(program, ChromiumArguments(files[i], profile));
        }
        // Collected in the order of starting, not of finishing, so that sources[i] belongs to
        // files[i].
        for (auto& process : running)
            sources += ChromiumResult(*process);
    }
    return sources;
}

// Asks the page until the expression holds or the time is up.
void WaitUntilReady(FirefoxMarionette& firefox, const QString& readyWhen) {
    // Boolean() makes the answer a JSON true or false; toBool() would read a number or a string as
    // false. The brackets mean that readyWhen must be an expression, not a statement.
    const QJsonObject script{{"script", QStringLiteral("return Boolean(") + readyWhen + ')'}, {"args", QJsonArray()}};
    const QDeadlineTimer deadline(ReadyMs);
    QString error;
    while (!deadline.hasExpired()) {
        // A script error ends the waiting as well. Neither it nor a timeout is reported:
        // FirefoxSource() reads the page as it then is.
        if (firefox.Command(QStringLiteral("WebDriver:ExecuteScript"), script, &error).toBool() || !error.isEmpty())
            return;
        QThread::msleep(50);
    }
}

QString FirefoxSource(FirefoxMarionette& firefox, const QString& file, const PageLoad& load) {
    QString error;
    firefox.Command(QStringLiteral("WebDriver:Navigate"), QJsonObject{{"url", QUrl::fromLocalFile(file).toString()}},
                    &error);
    if (!error.isEmpty())
        return error;
    if (!load.readyWhen.isEmpty())
        WaitUntilReady(firefox, load.readyWhen);
    const QString source = firefox.Command(QStringLiteral("WebDriver:GetPageSource"), QJsonObject{}, &error).toString();
    return error.isEmpty() ? source : error;
}

// One browser for all pages, one after the other.
QStringList FirefoxSources(const QString& program, const QStringList& files, const QString& profileDir,
                           const PageLoad& load) {
    FirefoxMarionette firefox(program, profileDir, load.scriptsOn);
    // When the start fails, its error stands in for every page, and no command is sent.
    const QString error = firefox.Start();
    QStringList sources;
    for (const QString& file : files)
        sources += error.isEmpty() ? FirefoxSource(firefox, file, load) : error;
    return sources;
}

} // namespace

std::vector<Browser> AllBrowsers() {
    return {Browser::Chromium, Browser::Firefox};
}

const char* BrowserName(Browser browser) {
    return browser == Browser::Chromium ? "Chromium" : "Firefox";
}

// The names are tried in order, so "chromium" wins over "chromium-browser" when both are on PATH.
QString BrowserProgram(Browser browser) {
    const QStringList names = browser == Browser::Chromium ? QStringList{"chromium", "chromium-browser"}
                                                           : QStringList{"firefox-esr", "firefox"};
    for (const QString& name : names) {
        const QString program = QStandardPaths::findExecutable(name);
        if (!program.isEmpty())
            return program;
    }
    return {};
}

QStringList LoadedPageSources(Browser browser, const QStringList& files, const QString& profileDir,
                              const PageLoad& load) {
    const QString program = BrowserProgram(browser);
    if (program.isEmpty()) {
        const QString missing = QStringLiteral("(") + BrowserName(browser) + QStringLiteral(" is not installed)");
        return QStringList(files.size(), missing);
    }
    return browser == Browser::Chromium ? ChromiumSources(program, files, profileDir, load)
                                        : FirefoxSources(program, files, profileDir, load);
}

QString LoadedPageSource(Browser browser, const QString& file, const QString& profileDir, const PageLoad& load) {
    // One file gives one entry, even when the browser is missing or fails, so constFirst() has an
    // element to return.
    return LoadedPageSources(browser, {file}, profileDir, load).constFirst();
}

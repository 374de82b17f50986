#pragma once

#include <QString>
#include <QStringList>
#include <ostream>
#include <vector>

// The real browsers that the page tests load their pages in, headless.
enum class Browser { Chromium, Firefox };

struct PageLoad {
    bool scriptsOn = true; // false: JavaScript turned off, as a visitor turns it off
    // A JavaScript expression that is true once the page has done what the test waits for; the
    // page is read when it holds or after a while. Empty: the page is read once it has loaded
    // (and Chromium has run its timers).
    QString readyWhen;
};

std::vector<Browser> AllBrowsers();
const char* BrowserName(Browser browser);
inline void PrintTo(Browser browser, std::ostream* out) {
    *out << BrowserName(browser);
}
// The browser's program found on PATH, or empty when it is not installed.
QString BrowserProgram(Browser browser);

// The document of the page file after its scripts ran, serialised as HTML (XML for an XHTML
// page). The browser runs with a new profile in profileDir. When the browser fails, the text
// says so in parentheses, so that a test's expectations fail with the reason.
QString LoadedPageSource(Browser browser, const QString& file, const QString& profileDir, const PageLoad& load = {});

// The same for several page files, in one browser session (Firefox) or a few browsers at a time
// (Chromium, one per page, each with its own profile below profileDir).
QStringList LoadedPageSources(Browser browser, const QStringList& files, const QString& profileDir,
                              const PageLoad& load = {});

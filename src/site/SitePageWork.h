#pragma once

#include "site/PageProtect.h"
#include "site/SiteWalk.h"

#include <QString>

#include <sys/stat.h>
#include <vector>

// One page of a site on its way through protection: read and protected, then written, each step
// on any thread; what came of each step is kept for the report, which is made in the walk's order.
struct TSitePageWork {
    const TSiteEntry* entry = nullptr;
    const TSiteTree* tree = nullptr;
    bool handle = false; // a page, seen for the first time
    int firstName = -1;  // another name of a page found before: the index of that page's work
    QString readFailure;
    struct stat read = {}; // the file as it was read
    TPageProtection page;
    QString refusal;            // the page changed, but the user may not write it
    bool decodersPlaced = true; // the decoders that it loads are in place
    QString writeFailure;
    bool written = false;

    // Protected without a failure, and the user may write it.
    bool protectedWell() const {
        return handle && readFailure.isEmpty() && page.failure.isEmpty() && refusal.isEmpty();
    }
    bool toWrite() const { return protectedWell() && decodersPlaced && page.changed; }
};

// Reads the page and protects it; for a page that changed, looks whether it may be written.
void ReadAndProtectPage(TSitePageWork& work, const TPageProtectOptions& options);

// Puts the protected pages of one folder that are to be written in the place of the old ones:
// their new files are written first, then synced together, then exchanged with the pages.
void WriteProtectedPages(const std::vector<TSitePageWork*>& works);

#pragma once

#include "site/PageFile.h"
#include "site/PageProtect.h"
#include "site/SiteWalk.h"

#include <QString>

#include <memory>
#include <sys/stat.h>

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

// Writes the new file of a protected page that is to be written beside the page; null when it could
// not be written (writeFailure says why).
std::unique_ptr<TPageReplacement> PreparePageWrite(TSitePageWork& work);

// Once the new file's bytes are synced (syncFailure empty, else why they are not): the new file
// takes the page's place.
void CommitPageWrite(TSitePageWork& work, TPageReplacement& replacement, const QString& syncFailure);

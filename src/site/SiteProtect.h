#pragma once

#include "site/PageProtect.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <optional>

struct TSiteProtectOptions {
    TLinkForm form = TLinkForm::Element;
    bool dryRun = false;
    std::optional<int> key; // every coded address with this key; else one drawn per address
    bool allAddresses = false;
    QString fallback; // empty: DefaultAddressTextFallback()
    // Where the site serves the decoders from, ending in "/" (an absolute http(s) URL or a path
    // from the site's root); the added script tags load them from there. Empty: from the tree's
    // folder, by a path relative to each page.
    QString decoderUrl;
    int maxPageMegabytes = kDefaultMaxPageMegabytes;
    int maxDepth = kDefaultMaxDepth;
};

// Protects the HTML files (*.html, *.htm, *.xhtml) at or below each path, writes the decoders
// they need once into each path that is a folder (beside a path that is a file), and reports on
// out: one line per file it could not handle, with the reason, and last "N links in M files
// protected". Progress goes to err when it is a terminal. Returns 0 when every file was handled,
// 1 when some file could not be.
int ProtectSite(const QStringList& paths, const TSiteProtectOptions& options, QTextStream& out, QTextStream& err);

#pragma once

#include "site/PageProtect.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <optional>

// How much the report of a run tells.
enum class TReportDetail {
    Quiet,   // only what went wrong: the files not handled and the links and addresses left
    Normal,  // besides: the notes, what a dry run would change, and the last line
    Verbose, // besides: each page changed, with its counts
};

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
    TReportDetail detail = TReportDetail::Normal;
};

// The options for one page of a run: the run's own, with where the page's script tags load the
// decoders from (a prefix of their names: "" beside the page) and whether the page is XHTML.
TPageProtectOptions PageProtectOptions(const TSiteProtectOptions& options, const QString& decoderPrefix, bool xhtml);

// Protects the HTML files (*.html, *.htm, *.xhtml) at or below each path, and writes the decoders
// they need once into each path that is a folder (beside a path that is a file). Each file it could
// not handle, with the reason, and the notes on what it did to a page (a link left, an attribute
// dropped, the addresses that stay readable in its text) go to err; the report goes to out: what a
// dry run would change, and last a line that counts what was protected (SummaryLine). Progress goes
// to err when it is a terminal. Returns 0 when every file was handled, 1 when some file could not
// be.
int ProtectSite(const QStringList& paths, const TSiteProtectOptions& options, QTextStream& out, QTextStream& err);

// The last line of the report: "1 link and 2 address texts in 1 file protected" ("2 address texts
// in 1 file protected" without a link, "0 links in 0 files protected" with nothing), in a dry run
// "would be protected", and with the addresses that stay readable in the pages' text after "; ".
QString SummaryLine(int links, int addressTexts, int files, int textsLeft, bool dryRun);

#pragma once

#include "main/Coder.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// The largest page that is parsed, and the deepest nesting of its markup (see MarkupDepth): the
// largest page found on a Debian system is 8.4 MB, the deepest 34 levels; a parse of 32 MB stays
// within PageParseMemory's 1.3 GB, and browsers nest no deeper than 512 levels either.
constexpr int kDefaultMaxPageMegabytes = 32;
constexpr int kDefaultMaxDepth = 512;

struct TPageProtectOptions {
    TLinkForm form = TLinkForm::Element;
    // Also code the addresses in the page's text outside links (not in script, style, textarea,
    // title or attribute values).
    bool allAddresses = false;
    QString fallback;   // the address spans' text; empty: DefaultAddressTextFallback()
    bool xhtml = false; // the page is XHTML (by its file name)
    // The decoders as the page's script tags load them: paths relative to the page.
    QString decodeJsSource = QStringLiteral("decode.js");
    QString zandrelJsSource = QStringLiteral("zandrel.js");
    std::function<int()> drawKey; // 128 to 255 for each coded address
    // Pages that cannot need protecting are told from their bytes, without parsing them; false
    // parses every page (to compare the two).
    bool prefilter = true;
    // A page larger or deeper is left with a failure, as one that its parse could not hold.
    qint64 maxPageBytes = qint64(kDefaultMaxPageMegabytes) * 1024 * 1024;
    int maxDepth = kDefaultMaxDepth;
};

// What protecting one page gave.
struct TPageProtection {
    // The page after protection; the input unchanged when nothing was to do or on failure.
    QByteArray bytes;
    bool changed = false;
    int linksProtected = 0;
    int addressTextsCoded = 0;
    // Without allAddresses: the addresses in the page's text outside links, which stay readable.
    int addressTextsLeft = 0;
    // The decoders that the page loads after protection (tags added now or there before).
    bool usesDecodeJs = false;
    bool usesZandrelJs = false;
    // Things done that the user should hear of, the file still handled: an attribute dropped
    // because it held the address, a link left as it was and why. One line each, without the
    // file's name.
    QStringList notes;
    // Non-empty: the page could not be handled at all (UTF-16, the script form in XHTML, ...);
    // bytes is the input then.
    QString failure;
    // Some link could not be protected (its reason is among the notes): the file counts as not
    // fully handled.
    bool linkLeft = false;
};

// Rewrites every mailto link of the page into the chosen form, splicing into the page's own
// bytes: everything outside the rewritten links and the added script tags stays as it was.
TPageProtection ProtectPage(const QByteArray& page, const TPageProtectOptions& options);

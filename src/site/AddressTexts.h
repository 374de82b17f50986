#pragma once

#include "html/PageEdits.h"

#include <QByteArray>
#include <QString>

#include <functional>

// How the addresses shown in a page's text are coded.
struct TAddressTextCoding {
    QString fallback;             // the spans' text
    std::function<int()> drawKey; // 128 to 255 for each coded address
    bool utf8Page = true;         // the page's bytes are UTF-8; else one character per byte
};

// Replaces each address in the text written at page[begin, end) with a coded span. An address
// written plainly is spliced out on its own; where character references hide one (jo&#64;ex.org),
// the word that holds it is written anew, its other characters escaped. The page may be in any
// ASCII-compatible charset. linkAddress (the address of the link that holds the text, if any) is
// coded wherever it stands, whatever its shape, and also where the text spells it in a disguise
// that harvesters read ("jo at example dot org", see AddressDisguises). Returns how many addresses were coded.
int CodeAddressTexts(const QByteArray& page, qsizetype begin, qsizetype end, const TAddressTextCoding& coding,
                     TPageEdits& edits, const QString& linkAddress = {});

// HTML text in bytes that read the same in any ASCII-compatible charset: each character outside
// ASCII as a numeric character reference.
QByteArray AsciiHtml(const QString& html);

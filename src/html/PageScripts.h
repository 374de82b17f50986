#pragma once

#include "html/HtmlTree.h"

#include <QString>

// Whether the page has a <script src> whose path ends in the file name of the decoder's source
// ("js/decode.js" loads "decode.js").
bool LoadsScript(const TParsedHtml& page, const QString& source);

// Where tags for the head go: before "</head>" when the page has one, else after the head's last
// closed element, else before the body's first content; -1 when the page has none of these.
qsizetype HeadInsertionPoint(const TParsedHtml& page);

// The place itself, or the start of the noscript element it lies in: a browser that runs scripts
// reads a noscript element's content as text.
qsizetype OutsideNoscript(const TParsedHtml& page, qsizetype at);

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

// The place itself, or the start of the outermost template element it lies in: a template's
// content is not part of the page, and a script there does not run.
qsizetype OutsideTemplates(const TParsedHtml& page, qsizetype at);

// The place is the head's own end tag ("</head>"), where a tag for the head goes without changing
// anything else of the page.
bool IsHeadEndTag(const TParsedHtml& page, qsizetype at);

// The href of the page's first base element with one, which the browser resolves every relative
// address of the page against; empty when it has none.
QString BaseHref(const TParsedHtml& page);

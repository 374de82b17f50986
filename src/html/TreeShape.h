#pragma once

#include "html/HtmlTree.h"

#include <QByteArray>

// The tree that the parser made of a page, written out: the document's mode and doctype, and each
// node with its namespace, name, attributes and text, adjacent texts as one. Two pages with the
// same shape are read alike. Elements whose start tag lies in page[skipBegin, skipEnd) are left
// out, with their content.
QByteArray TreeShape(const TParsedHtml& page, qsizetype skipBegin = -1, qsizetype skipEnd = -1);

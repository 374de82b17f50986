#pragma once

#include <QByteArray>
#include <QString>

// The tree that an HTML parser makes of the page, written out one node a line, with what protection
// may change in it replaced by markers: a mail link, a link of the element form and a fragment of
// the script form each "[link]", a word of a text that holds an address or a coded address span "[address]";
// the decoders' script tags are left out. A page and its protected form give the same text when
// protection changed nothing else of the page's tree.
QString TreeOutsideLinks(const QByteArray& page);

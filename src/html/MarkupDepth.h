#pragma once

#include <QByteArray>

// How deep the elements of a page nest as an HTML parser reads it, read from the bytes in one
// pass without building the tree, so that a page too deep for the parser is known before it runs.
// It closes an element only where the parser surely does, so that it is above the parser's depth
// for sloppy markup, and below it only where the parser rebuilds misnested markup in rare ways
// (formatting elements cloned around blocks, content inside a frameset), where the parse's memory
// budget still holds. It stops once it is past limit.
int MarkupDepth(const QByteArray& page, int limit);

// False when the page has too few tags to nest deeper than limit, told from a count of its "<"
// alone: each start tag opens at most three elements (a cell with the row and the table's body that
// it implies) and one formatting element that the parser may reopen, and MarkupDepth adds three.
bool MayNestDeeperThan(const QByteArray& page, int limit);

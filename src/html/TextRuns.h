#pragma once

#include <QByteArray>
#include <QList>

struct TTextRun {
    qsizetype begin = 0;
    qsizetype end = 0;
};

// The stretches of a text node's source that are text. The source that the parser gives for a
// text can also hold markup it dropped (a stray end tag, a second <body>, a comment in a table);
// these are left out, as a browser's tokenizer reads them.
QList<TTextRun> TextRunsOf(const QByteArray& source);

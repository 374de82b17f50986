#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QTextStream>

// A counter on one terminal line, written over with a carriage return at most every tenth of a
// second and at the end, and cleared again before other output; nothing at all when it is not
// shown.
class TProgressLine {
public:
    TProgressLine(QTextStream& out, bool shown, qsizetype total);
    ~TProgressLine() { clear(); }
    TProgressLine(const TProgressLine&) = delete;
    TProgressLine& operator=(const TProgressLine&) = delete;

    void show(qsizetype done);
    void clear();

private:
    QTextStream& FOut;
    bool FShown;
    qsizetype FTotal;
    qsizetype FWidth = 0; // of the text on the line now
    QElapsedTimer FSince;
};

// Whether the process's standard error is a terminal, where a progress line is wanted.
bool StandardErrorIsTerminal();

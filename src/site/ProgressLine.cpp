/*
 * Draws the counter by returning to the start of the line and writing over it; FWidth, zero when
 * the line is empty, tells clear() how much to blank.
 */
#include "site/ProgressLine.h"

#include "i18n/Translation.h"

#include <unistd.h>

TProgressLine::TProgressLine(QTextStream& out, bool shown, qsizetype total) : FOut(out), FShown(shown), FTotal(total) {}

void TProgressLine::show(qsizetype done) {
    if (!FShown || (FSince.isValid() && FSince.elapsed() < 100 && done < FTotal))
        return;
    FSince.start();
    const QString text = Translate(QStringLiteral("Protecting pages: %1 of %2")).arg(done).arg(FTotal);
    FOut << '\r' << text;
    // A shorter text would leave the old one's tail: after 30 characters, a text of 28 gets two
    // spaces, then is written again.
    if (text.size() < FWidth)
        FOut << QString(FWidth - text.size(), QLatin1Char(' ')) << '\r' << text;
    FWidth = text.size();
    FOut.flush();
}

void TProgressLine::clear() {
    if (FWidth == 0)
        return;
    FOut << '\r' << QString(FWidth, QLatin1Char(' ')) << '\r';
    FOut.flush();
    FWidth = 0;
    FSince.invalidate(); // the next show writes at once
}

bool StandardErrorIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

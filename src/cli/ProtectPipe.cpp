/*
 * Takes one page from standard input, protects it in memory and writes the resulting bytes to the
 * output stream's device. The whole input is read before anything is written, because ProtectPage
 * works on a complete page. NoteStandardInput must run earlier, at the start of the process, as
 * its finding decides whether descriptor 0 is read at all.
 */
#include "cli/ProtectPipe.h"

#include "cli/CommandMessages.h"
#include "cli/ProtectCommand.h"
#include "i18n/Translation.h"
#include "site/SiteProtect.h"
#include "util/SystemError.h"

#include <QIODevice>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

const QString PipeName = QStringLiteral("-");
bool StandardInputGiven = true;

// An XML declaration opens an XHTML document; a page served as HTML has none.
bool StartsWithXmlDeclaration(const QByteArray& page) {
    // Skips a UTF-8 byte order mark first, then white space, so a declaration after a blank line
    // counts too.
    const QByteArray text = page.startsWith("\xEF\xBB\xBF") ? page.mid(3) : page;
    return text.trimmed().startsWith("<?xml");
}

TPageProtectOptions PipeOptions(const TProtectRequest& request, const QByteArray& page) {
    return PageProtectOptions(request.options, request.options.decoderUrl,
                              request.xhtml || StartsWithXmlDeclaration(page));
}

void WritePage(QTextStream& out, const QByteArray& bytes) {
    // The bytes go past the stream straight to its device, so text still buffered must leave first
    // or it would come out after the page.
    out.flush();
    if (QIODevice* device = out.device())
        device->write(bytes);
    else
        out << QString::fromLatin1(bytes);
}

void Tell(QTextStream& err, const QString& text) {
    err << PipeName << QStringLiteral(": ") << text << '\n';
}

// Reads standard input to its end (waiting where it was left non-blocking); the errno code of a
// read that failed, else 0.
int ReadStandardInput(QByteArray& page) {
    if (!StandardInputGiven)
        return EBADF;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got > 0) {
            page.append(buffer, qsizetype(got));
        } else if (got == 0) {
            return 0;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // Sleeps until there is input or the other end closes; reading again at once would
            // spin.
            pollfd in{STDIN_FILENO, POLLIN, 0};
            ::poll(&in, 1, -1);
        } else if (errno != EINTR) {
            // An interrupted read (EINTR) goes round the loop again instead of ending here.
            return errno;
        }
    }
}

} // namespace

void NoteStandardInput() {
    // F_GETFD changes nothing and fails on a descriptor that is not open.
    StandardInputGiven = ::fcntl(STDIN_FILENO, F_GETFD) != -1;
}

int ProtectPipedPage(const TProtectRequest& request, QTextStream& out, QTextStream& err) {
    QByteArray page;
    if (const int error = ReadStandardInput(page)) {
        ReportFailure(err, QStringLiteral("protect"),
                      {Translate(QStringLiteral("Could not read the standard input")) + QStringLiteral(": ") +
                       SystemErrorText(error)});
        return ExitFailure;
    }
    const TPageProtection result = ProtectPage(page, PipeOptions(request, page));
    // Written before the failure is looked at, so the bytes go out in either case.
    WritePage(out, result.bytes);
    if (!result.failure.isEmpty()) {
        Tell(err, result.failure);
        return ExitFailure;
    }
    for (const QString& note : result.notes)
        Tell(err, note);
    return result.linkLeft ? ExitFailure : ExitSuccess;
}

#include "cli/ProtectPipe.h"

#include "cli/CommandMessages.h"
#include "cli/ProtectCommand.h"
#include "i18n/Translation.h"
#include "site/PageProtect.h"
#include "site/SiteDecoders.h"

#include <QFile>
#include <QRandomGenerator>

namespace {

const QString PipeName = QStringLiteral("-");

// An XML declaration opens an XHTML document; a page served as HTML has none.
bool StartsWithXmlDeclaration(const QByteArray& page) {
    const QByteArray text = page.startsWith("\xEF\xBB\xBF") ? page.mid(3) : page;
    return text.trimmed().startsWith("<?xml");
}

TPageProtectOptions PipeOptions(const TProtectRequest& request, const QByteArray& page) {
    const TSiteProtectOptions& site = request.options;
    TPageProtectOptions options;
    options.form = site.form;
    options.allAddresses = site.allAddresses;
    options.fallback = site.fallback;
    options.xhtml = request.xhtml || StartsWithXmlDeclaration(page);
    options.decodeJsSource = site.decoderUrl + DecodeJsDecoder().name;
    options.zandrelJsSource = site.decoderUrl + ZandrelJsDecoder().name;
    if (site.key)
        options.drawKey = [key = *site.key] { return key; };
    else
        options.drawKey = [] { return DrawKey(*QRandomGenerator::system()); };
    options.maxPageBytes = qint64(site.maxPageMegabytes) * 1024 * 1024;
    options.maxDepth = site.maxDepth;
    return options;
}

void WritePage(QTextStream& out, const QByteArray& bytes) {
    out.flush();
    if (QIODevice* device = out.device())
        device->write(bytes);
    else
        out << QString::fromLatin1(bytes);
}

void Tell(QTextStream& err, const QString& text) {
    err << PipeName << QStringLiteral(": ") << text << '\n';
}

} // namespace

int ProtectPipedPage(const TProtectRequest& request, QTextStream& out, QTextStream& err) {
    QFile in;
    QByteArray page;
    if (in.open(stdin, QIODevice::ReadOnly))
        page = in.readAll();
    if (in.error() != QFileDevice::NoError) {
        ReportFailure(
            err, QStringLiteral("protect"),
            {Translate(QStringLiteral("Could not read the standard input")) + QStringLiteral(": ") + in.errorString()});
        return ExitFailure;
    }
    const TPageProtection result = ProtectPage(page, PipeOptions(request, page));
    WritePage(out, result.bytes);
    if (!result.failure.isEmpty()) {
        Tell(err, result.failure);
        return ExitFailure;
    }
    for (const QString& note : result.notes)
        Tell(err, note);
    return result.linkLeft ? ExitFailure : ExitSuccess;
}

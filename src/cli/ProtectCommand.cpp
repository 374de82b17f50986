/*
 * Turns the words after "protect" into a TProtectRequest and carries it out. The option constants
 * do double duty: ProtectTable lists them for the parser, and the parsing code looks values up by
 * the same constants. ParseProtectArguments fills the request field by field and then checks the
 * rules that tie several arguments together; a broken rule leaves it as a TUsageError.
 * RunProtectCommand does the parsing inside RunReportingUsage, then hands the request to the pipe
 * code when its one path is "-", and to ProtectSite otherwise.
 */
#include "cli/ProtectCommand.h"

#include "cli/CommandArguments.h"
#include "cli/CommandMessages.h"
#include "cli/ProtectPipe.h"
#include "i18n/Translation.h"

#include <QRegularExpression>

namespace {

const TKnownOption FormOption =
    LinkFormOption(QStringLiteral("the script form, decoded by \"decode.js\""),
                   QStringLiteral("the element form, decoded by \"zandrel.js\""), TLinkForm::Element);
const TKnownOption DryRunOption{QStringLiteral("--dry-run"), QString(),
                                QStringLiteral("changes no file and prints what it would change")};
const TKnownOption KeyOption = LinkKeyOption(QStringLiteral("codes every address with this key, %1 to %2"));
const TKnownOption AllAddressesOption{QStringLiteral("--all-addresses"), QString(),
                                      QStringLiteral("also codes the addresses in the pages' text outside links")};
const TKnownOption FallbackOption{QStringLiteral("--fallback"), QStringLiteral("TEXT"),
                                  QStringLiteral("what visitors without JavaScript see in place of a coded address")};
// The default told here is the constant that ParseProtectArguments falls back on, so the help and
// the behaviour change together. The same holds for the depth below.
const TKnownOption MaxPageSizeOption{QStringLiteral("--max-page-size"),
                                     QStringLiteral("MB"),
                                     QStringLiteral("leaves a larger page as it was, %1 MB without it"),
                                     {},
                                     {QString::number(kDefaultMaxPageMegabytes)}};
const TKnownOption MaxDepthOption{QStringLiteral("--max-depth"),
                                  QStringLiteral("N"),
                                  QStringLiteral("leaves a page whose markup nests deeper as it was, %1 without it"),
                                  {},
                                  {QString::number(kDefaultMaxDepth)}};
const TKnownOption XhtmlOption{QStringLiteral("--xhtml"), QString(),
                               QStringLiteral("with \"-\": the page on standard input is XHTML (so is one that begins "
                                              "with an XML declaration)")};
const TKnownOption QuietOption{QStringLiteral("--quiet"), QString(),
                               QStringLiteral("tells only what went wrong: the files it could not handle and the "
                                              "links and addresses it left readable")};
const TKnownOption VerboseOption{QStringLiteral("--verbose"), QString(),
                                 QStringLiteral("also tells each page it changed, with its counts")};
// The upper ends of the two number options; ParseProtectArguments passes 1 as the lower end of
// both, so 0 is no way to say "no limit".
constexpr int kMaxPageSizeLimit = 2047; // MB
constexpr int kMaxDepthLimit = 1000000;

const TKnownOption DecoderUrlOption{
    QStringLiteral("--decoder-url"), QStringLiteral("URL"),
    QStringLiteral("where the site serves the decoders from (\"https://example.org/js/\" or \"/js/\"); the added "
                   "script tags load them from there")};

// Constants of one source file are built from top to bottom, so the table has to stay below the
// options it lists. An option that is looked up while parsing needs its place here too, and in the
// synopsis, which is written by hand.
const TCommandTable ProtectTable{
    QStringLiteral("protect"),
    QStringLiteral("[--form script|element] [--dry-run] [--key N] [--all-addresses] [--fallback TEXT] "
                   "[--decoder-url URL] [--max-page-size MB] [--max-depth N] [--quiet | --verbose] [--xhtml] "
                   "PATH...|-"),
    QStringLiteral("Rewrites the mail links of the HTML files (*.html, *.htm, *.xhtml) at or below each PATH in place, "
                   "writes the decoders they need and adds their script tags."),
    {FormOption, DryRunOption, KeyOption, AllAddressesOption, FallbackOption, DecoderUrlOption, MaxPageSizeOption,
     MaxDepthOption, QuietOption, VerboseOption, XhtmlOption}};

// Takes ASCII letters and digits by range, so a letter such as "é" is refused and has to come
// percent-coded. Quotes, angle brackets and spaces are not in the list. Neither are "?" and "#":
// the address has no query or fragment, which lets DecoderUrlValue put a "/" at its very end.
bool IsUrlCharacter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           QStringLiteral("-._~:/@!$&()*+,;=%").contains(c);
}

// The decoders' address as the script tags take it, ending in "/"; throws TUsageError for one that
// is neither an absolute http(s) URL nor a path from the site's root, or that could break out of
// the tag's attribute.
QString DecoderUrlValue(const TCommandArguments& parsed) {
    const std::optional<QString> given = parsed.value(DecoderUrlOption.name);
    // Without the option the result is an empty string. An empty address that was given is another
    // case: it passes the loop below, having no characters, and then fails the shape.
    if (!given)
        return {};
    const QString& url = *given;
    // Checked before the shape, so that the message can name the first character at fault. The
    // message takes both values in one call of arg: a "%2" within the address stays as typed and
    // is not taken for the second placeholder.
    for (QChar c : url)
        if (!IsUrlCharacter(c))
            throw TUsageError{Translate(QStringLiteral("The decoders' address \"%1\" holds the character \"%2\", "
                                                       "which it may not hold"))
                                  .arg(url, c)};
    // A "%" only before two hex digits.
    static const QRegularExpression shape(QStringLiteral("^(?:https?://[A-Za-z0-9.-]+(?::[0-9]+)?(?:/.*)?|/(?!/).*)$"));
    // Finds a "%" that two hex digits do not follow: "/a%20b/" has none, while "/a%2/" and "/a%"
    // each have one.
    static const QRegularExpression strayPercent(QStringLiteral("%(?![0-9A-Fa-f]{2})"));
    if (!shape.match(url).hasMatch() || strayPercent.match(url).hasMatch())
        throw TUsageError{Translate(QStringLiteral("The decoders' address \"%1\" is neither an absolute http or "
                                                   "https URL nor a path from the site's root (\"/js/\")"))
                              .arg(url)};
    // "/js" becomes "/js/", and "/js/" stays as it is.
    return url.endsWith(QLatin1Char('/')) ? url : url + QLatin1Char('/');
}

const QString PipeOperand = QStringLiteral("-");

// "-", the page on standard input, stands alone and takes no dry run, and "--xhtml" is only for it
// (a file named "-" is "./-").
void CheckPipe(const TCommandArguments& parsed, const TProtectRequest& request) {
    const bool pipe = request.paths.contains(PipeOperand);
    // Counts the operands, so "-" given twice is refused too.
    if (pipe && request.paths.size() > 1)
        throw TUsageError{Translate(QStringLiteral("\"-\" (the page on standard input) cannot be given with other "
                                                   "paths"))};
    if (pipe && request.options.dryRun)
        throw TUsageError{Translate(QStringLiteral("The option \"--dry-run\" does not go with \"-\""))};
    if (!pipe && parsed.has(XhtmlOption.name))
        throw TUsageError{Translate(QStringLiteral("The option \"--xhtml\" goes with \"-\" only"))};
}

} // namespace

const TCommandTable& ProtectCommandTable() {
    return ProtectTable;
}

// Stops at the first rule that is broken. The request is a local until the end, so a caller gets a
// complete one or an exception.
TProtectRequest ParseProtectArguments(const QStringList& arguments) {
    const TCommandArguments parsed(arguments, ProtectTable);
    TProtectRequest request;
    request.options.form = LinkFormValue(parsed, FormOption);
    request.options.dryRun = parsed.has(DryRunOption.name);
    request.options.key = LinkKeyValue(parsed, KeyOption);
    request.options.allAddresses = parsed.has(AllAddressesOption.name);
    // No fallback and an empty one are the same from here on.
    request.options.fallback = parsed.value(FallbackOption.name).value_or(QString());
    request.options.decoderUrl = DecoderUrlValue(parsed);
    request.options.maxPageMegabytes =
        NumberValue(parsed, MaxPageSizeOption, 1, kMaxPageSizeLimit).value_or(kDefaultMaxPageMegabytes);
    request.options.maxDepth = NumberValue(parsed, MaxDepthOption, 1, kMaxDepthLimit).value_or(kDefaultMaxDepth);
    // Has to come before the choice below, which would otherwise let "--quiet" win silently over
    // "--verbose".
    RefuseBoth(parsed, QuietOption.name, VerboseOption.name);
    request.options.detail = parsed.has(QuietOption.name)     ? TReportDetail::Quiet
                             : parsed.has(VerboseOption.name) ? TReportDetail::Verbose
                                                              : TReportDetail::Normal;
    request.paths = parsed.operands();
    if (request.paths.isEmpty())
        throw TUsageError{Translate(QStringLiteral("No file or folder to protect is given"))};
    // Qt compares a null and an empty string as equal, so this finds an operand typed as "".
    if (request.paths.contains(QString()))
        throw TUsageError{Translate(QStringLiteral("A path is empty"))};
    request.xhtml = parsed.has(XhtmlOption.name);
    // Reads the paths and the dry run from the request, so both must be set by now.
    CheckPipe(parsed, request);
    return request;
}

int RunProtectCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    return RunReportingUsage(err, ProtectTable.name, [&] {
        const TProtectRequest request = ParseProtectArguments(arguments);
        // CheckPipe lets "-" through only as the sole path, so comparing the whole list is enough
        // to tell the two ways apart.
        const int status = request.paths == QStringList{PipeOperand}
                               ? ProtectPipedPage(request, out, err)
                               : ProtectSite(request.paths, request.options, out, err);
        // Both streams may hold text back; it is pushed out before the status is returned.
        out.flush();
        err.flush();
        return status;
    });
}

/*
 * Builds the "code" command: its option table, the parsing of its arguments into a TCodeRequest,
 * and the making of the fragment from that request. ParseCodeArguments fills the request and
 * throws TUsageError when a part is missing or does not fit. CodeContent is used twice, first to
 * check the link content and then to write it, so what was checked is what gets printed. The key
 * stays unset in the request when none is given and is drawn only when the command runs.
 */
#include "cli/CodeCommand.h"

#include "cli/CommandArguments.h"
#include "cli/CommandMessages.h"
#include "html/LinkContent.h"
#include "i18n/Translation.h"
#include "main/Coder.h"
#include "main/MainSettings.h"
#include "util/StringUtils.h"

#include <QRandomGenerator>

namespace {

const TKnownOption TextOption{QStringLiteral("--text"), QStringLiteral("TEXT"),
                              QStringLiteral("the link's content, HTML that stays inside the link (default: empty)")};
const TKnownOption ImageOption{QStringLiteral("--image"), QStringLiteral("PATH"),
                               QStringLiteral("a picture as the link's content, its path relative to the page")};
// The placeholders follow the order of SizeHelpArguments. The defaults come from a fresh
// TCodeRequest, so %3 becomes 20 and %4 becomes 15, and the help follows a change of the struct.
const QString SizeHelp = QStringLiteral("the picture's size in pixels, %1 to %2 (default: %3 and %4)");
const QStringList SizeHelpArguments{QString::number(MinSpinValue), QString::number(MaxSpinValue),
                                    QString::number(TCodeRequest().width), QString::number(TCodeRequest().height)};
const TKnownOption WidthOption{QStringLiteral("--width"), QStringLiteral("N"), SizeHelp, {}, SizeHelpArguments};
const TKnownOption HeightOption{QStringLiteral("--height"), QStringLiteral("N"), SizeHelp, {}, SizeHelpArguments};
const TKnownOption KeyOption = LinkKeyOption(QStringLiteral("the key, %1 to %2 (default: drawn at random)"));
const TKnownOption FormOption =
    LinkFormOption(QStringLiteral("the script fragment that \"decode.js\" turns into a link"),
                   QStringLiteral("<a data-zandrel=\"...\">...</a>, decoded by \"zandrel.js\""), TLinkForm::Script);

// Has to stay below the options: objects at namespace scope in one file are initialised from top
// to bottom, and the table copies the options.
const TCommandTable CodeTable{
    QStringLiteral("code"),
    QStringLiteral("[--text TEXT | --image PATH [--width N] [--height N]] [--key N] [--form script|element] ADDRESS"),
    QStringLiteral("Prints the fragment for the mail address ADDRESS, with no line end added."),
    {TextOption, ImageOption, WidthOption, HeightOption, KeyOption, FormOption}};

// The conflicts are refused before any value is read. A size counts only with a picture, so
// "--width 30" without "--image" is an error and not ignored.
void ReadContent(const TCommandArguments& arguments, TCodeRequest& request) {
    RefuseBoth(arguments, TextOption.name, ImageOption.name);
    RefuseWithout(arguments, WidthOption.name, ImageOption.name);
    RefuseWithout(arguments, HeightOption.name, ImageOption.name);
    request.text = arguments.value(TextOption.name).value_or(QString());
    request.imagePath = arguments.value(ImageOption.name);
    // Without the option the width keeps the default that the request was created with; the height
    // works alike.
    request.width = NumberValue(arguments, WidthOption, MinSpinValue, MaxSpinValue).value_or(request.width);
    request.height = NumberValue(arguments, HeightOption, MinSpinValue, MaxSpinValue).value_or(request.height);
}

void ReadAddress(const TCommandArguments& arguments, TCodeRequest& request) {
    const QStringList& operands = arguments.operands();
    if (operands.isEmpty())
        throw TUsageError{Translate(QStringLiteral("The mail address is missing"))};
    if (operands.size() > 1)
        throw TUsageError{SafeFormat(Translate(QStringLiteral("Unexpected argument \"%s\"")), {operands.at(1)})};
    request.address = operands.first();
    if (request.address.isEmpty())
        throw TUsageError{Translate(QStringLiteral("The mail address is empty"))};
    if (!request.address.contains(QLatin1Char('@')))
        throw TUsageError{
            SafeFormat(Translate(QStringLiteral("The mail address \"%s\" has no \"@\"")), {request.address})};
}

void CheckContent(const TCodeRequest& request) {
    const QString content = CodeContent(request);
    const TLinkContentCheck check = CheckLinkContent(content);
    if (check.fault != TLinkContentFault::None)
        throw TUsageError{LinkContentFaultText(content, check)};
}

} // namespace

const TCommandTable& CodeCommandTable() {
    return CodeTable;
}

// CheckContent needs the form as well as the content, since CodeContent chooses the image tag by
// form, so it runs after both are set. Being last, it also lets an address error be reported
// before a content error.
TCodeRequest ParseCodeArguments(const QStringList& arguments) {
    const TCommandArguments parsed(arguments, CodeTable);
    TCodeRequest request;
    ReadContent(parsed, request);
    request.key = LinkKeyValue(parsed, KeyOption);
    request.form = LinkFormValue(parsed, FormOption);
    ReadAddress(parsed, request);
    CheckContent(request);
    return request;
}

QString CodeContent(const TCodeRequest& request) {
    // The optional decides, not the path's text: an image option with an empty value still selects
    // the image tag.
    if (!request.imagePath)
        return request.text;
    return request.form == TLinkForm::Element ? SelfClosedImageTag(*request.imagePath, request.width, request.height)
                                              : ImageTag(*request.imagePath, request.width, request.height);
}

// Content and address must be written for the same form, as each form has its own address coding.
// The content is not checked here; ParseCodeArguments has done that for the requests it returns.
QString CodeFragment(const TCodeRequest& request, int key) {
    const QString content = CodeContent(request);
    return request.form == TLinkForm::Element ? ElementFragment(content, CodeAddress(request.address, key))
                                              : AddressFragment(content, CodeScriptAddress(request.address, key));
}

int RunCodeCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    return RunReportingUsage(err, CodeTable.name, [&] {
        // Parsing finishes before anything is written, so a usage error leaves out without a
        // partial fragment.
        const TCodeRequest request = ParseCodeArguments(arguments);
        out << CodeFragment(request, request.key.value_or(DrawKey(*QRandomGenerator::system())));
        return 0;
    });
}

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

const QString TextOption = QStringLiteral("--text");
const QString ImageOption = QStringLiteral("--image");
const QString WidthOption = QStringLiteral("--width");
const QString HeightOption = QStringLiteral("--height");
const QString KeyOption = QStringLiteral("--key");
const QString FormOption = QStringLiteral("--form");

const QList<TKnownOption> CodeOptions = {{TextOption, true},   {ImageOption, true}, {WidthOption, true},
                                         {HeightOption, true}, {KeyOption, true},   {FormOption, true}};

void ReadContent(const TCommandArguments& arguments, TCodeRequest& request) {
    RefuseBoth(arguments, TextOption, ImageOption);
    RefuseWithout(arguments, WidthOption, ImageOption);
    RefuseWithout(arguments, HeightOption, ImageOption);
    request.text = arguments.value(TextOption).value_or(QString());
    request.imagePath = arguments.value(ImageOption);
    if (const auto width = arguments.value(WidthOption))
        request.width = NumberOption(WidthOption, *width, MinSpinValue, MaxSpinValue);
    if (const auto height = arguments.value(HeightOption))
        request.height = NumberOption(HeightOption, *height, MinSpinValue, MaxSpinValue);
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
}

void CheckContent(const TCodeRequest& request) {
    const QString content = CodeContent(request);
    const TLinkContentCheck check = CheckLinkContent(content);
    if (check.fault != TLinkContentFault::None)
        throw TUsageError{LinkContentFaultText(content, check)};
}

} // namespace

TCodeRequest ParseCodeArguments(const QStringList& arguments) {
    const TCommandArguments parsed(arguments, CodeOptions);
    TCodeRequest request;
    ReadContent(parsed, request);
    if (const auto key = parsed.value(KeyOption))
        request.key = NumberOption(KeyOption, *key, MinKey, MaxKey);
    const QString form = ChoiceOption(FormOption, parsed.value(FormOption).value_or(QStringLiteral("script")),
                                      {QStringLiteral("script"), QStringLiteral("element")});
    request.form = form == QStringLiteral("element") ? TFragmentForm::Element : TFragmentForm::Script;
    ReadAddress(parsed, request);
    CheckContent(request);
    return request;
}

QString CodeContent(const TCodeRequest& request) {
    if (!request.imagePath)
        return request.text;
    return request.form == TFragmentForm::Element
               ? SelfClosedImageTag(*request.imagePath, request.width, request.height)
               : ImageTag(*request.imagePath, request.width, request.height);
}

QString CodeFragment(const TCodeRequest& request, int key) {
    const QString coded = CodeAddress(request.address, key);
    const QString content = CodeContent(request);
    return request.form == TFragmentForm::Element ? ElementFragment(content, coded) : AddressFragment(content, coded);
}

int RunCodeCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    return RunReportingUsage(err, QStringLiteral("code"), [&] {
        const TCodeRequest request = ParseCodeArguments(arguments);
        out << CodeFragment(request, request.key.value_or(DrawKey(*QRandomGenerator::system())));
        return 0;
    });
}

#include "cli/ProtectCommand.h"

#include "cli/CommandArguments.h"
#include "cli/CommandMessages.h"
#include "i18n/Translation.h"

namespace {

const QString FormOption = QStringLiteral("--form");
const QString DryRunOption = QStringLiteral("--dry-run");
const QString KeyOption = QStringLiteral("--key");
const QString AllAddressesOption = QStringLiteral("--all-addresses");
const QString FallbackOption = QStringLiteral("--fallback");

const QList<TKnownOption> ProtectOptions = {
    {FormOption, true}, {DryRunOption, false}, {KeyOption, true}, {AllAddressesOption, false}, {FallbackOption, true}};

} // namespace

TProtectRequest ParseProtectArguments(const QStringList& arguments) {
    const TCommandArguments parsed(arguments, ProtectOptions);
    TProtectRequest request;
    const QString form = ChoiceOption(FormOption, parsed.value(FormOption).value_or(QStringLiteral("element")),
                                      {QStringLiteral("script"), QStringLiteral("element")});
    request.options.form = form == QStringLiteral("script") ? TLinkForm::Script : TLinkForm::Element;
    request.options.dryRun = parsed.has(DryRunOption);
    if (const auto key = parsed.value(KeyOption))
        request.options.key = NumberOption(KeyOption, *key, MinKey, MaxKey);
    request.options.allAddresses = parsed.has(AllAddressesOption);
    request.options.fallback = parsed.value(FallbackOption).value_or(QString());
    request.paths = parsed.operands();
    if (request.paths.isEmpty())
        throw TUsageError{Translate(QStringLiteral("No file or folder to protect is given"))};
    if (request.paths.contains(QString()))
        throw TUsageError{Translate(QStringLiteral("A path is empty"))};
    return request;
}

int RunProtectCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    return RunReportingUsage(err, QStringLiteral("protect"), [&] {
        const TProtectRequest request = ParseProtectArguments(arguments);
        const int status = ProtectSite(request.paths, request.options, out, err);
        out.flush();
        err.flush();
        return status;
    });
}

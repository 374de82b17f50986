#include "cli/DecoderCommand.h"

#include "cli/CommandArguments.h"
#include "cli/CommandMessages.h"
#include "i18n/Translation.h"
#include "main/DecoderFile.h"
#include "main/ScriptTexts.h"
#include "util/StringUtils.h"

namespace {

const QString FormOption = QStringLiteral("--form");
const QString DirectoryOption = QStringLiteral("--directory");
const QList<TKnownOption> DecoderOptions = {{FormOption, true}, {DirectoryOption, true}};

const QStringList FormNames = {QStringLiteral("file"), QStringLiteral("tag"), QStringLiteral("inline"),
                               QStringLiteral("element")};

bool WritesFile(TDecoderForm form) {
    return form == TDecoderForm::File || form == TDecoderForm::Element;
}

TFileWriteResult WriteDecoder(const TDecoderRequest& request) {
    if (request.form == TDecoderForm::Element)
        return WriteFileIntoFolder(request.directory, QStringLiteral("zandrel.js"), ElementDecoderFileText().toUtf8());
    return WriteDecoderFile(request.directory);
}

int WriteDecoderReporting(const TDecoderRequest& request, QTextStream& err) {
    const TFileWriteResult result = WriteDecoder(request);
    if (result.ok())
        return ExitSuccess;
    ReportFailure(
        err, QStringLiteral("decoder"),
        {SafeFormat(Translate(QStringLiteral("Could not write file: \"%s\"!")), {result.fileName}), result.reason});
    return ExitFailure;
}

} // namespace

TDecoderRequest ParseDecoderArguments(const QStringList& arguments) {
    const TCommandArguments parsed(arguments, DecoderOptions);
    if (!parsed.operands().isEmpty())
        throw TUsageError{
            SafeFormat(Translate(QStringLiteral("Unexpected argument \"%s\"")), {parsed.operands().first()})};
    TDecoderRequest request;
    const QString form = ChoiceOption(FormOption, parsed.value(FormOption).value_or(FormNames.first()), FormNames);
    request.form = TDecoderForm(FormNames.indexOf(form));
    if (const auto directory = parsed.value(DirectoryOption)) {
        if (!WritesFile(request.form))
            throw TUsageError{SafeFormat(Translate(QStringLiteral("The option \"%s\" goes with the forms that "
                                                                  "write a file (file, element), not with \"%s\"")),
                                         {DirectoryOption, form})};
        request.directory = *directory;
    }
    return request;
}

int RunDecoderCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    return RunReportingUsage(err, QStringLiteral("decoder"), [&] {
        const TDecoderRequest request = ParseDecoderArguments(arguments);
        if (WritesFile(request.form))
            return WriteDecoderReporting(request, err);
        out << (request.form == TDecoderForm::Tag ? ScriptTagText() : InlineScriptText());
        return ExitSuccess;
    });
}

#include "cli/DecoderCommand.h"

#include "cli/CommandArguments.h"
#include "cli/CommandMessages.h"
#include "i18n/Translation.h"
#include "main/DecoderFile.h"
#include "main/ScriptTexts.h"
#include "util/StringUtils.h"

namespace {

// The choices in the order of TDecoderForm.
const TKnownOption FormOption{
    QStringLiteral("--form"),
    QString(),
    QString(),
    {{QStringLiteral("file"), QStringLiteral("writes \"decode.js\" into DIR"), true},
     {QStringLiteral("tag"), QStringLiteral("prints the script tag that loads \"decode.js\"")},
     {QStringLiteral("inline"), QStringLiteral("prints the whole decoder as an inline script")},
     {QStringLiteral("element"), QStringLiteral("writes \"zandrel.js\" into DIR")}}};
const TKnownOption DirectoryOption{QStringLiteral("--directory"), QStringLiteral("DIR"),
                                   QStringLiteral("the folder for the file (default: the current directory)")};

// Copies the two options above, so it must stand after them: the objects of one source file are
// initialised in the order of their definitions.
const TCommandTable DecoderTable{QStringLiteral("decoder"),
                                 QStringLiteral("[--form file|tag|inline|element] [--directory DIR]"),
                                 QStringLiteral("Writes or prints the decoder."),
                                 {FormOption, DirectoryOption}};

// The place of the name among the choices is the enum value: "inline" stands at index 2, which is
// TDecoderForm::Inline. The name must be one of the choices, since the loop ends only on a match.
TDecoderForm DecoderForm(const QString& name) {
    qsizetype i = 0;
    while (FormOption.choices.at(i).value != name)
        ++i;
    return TDecoderForm(i);
}

// Parsing and running both ask here, so that a directory is accepted for just the forms that use
// it.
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
        err, DecoderTable.name,
        {SafeFormat(Translate(QStringLiteral("Could not write file: \"%s\"!")), {result.fileName}), result.reason});
    return ExitFailure;
}

} // namespace

const TCommandTable& DecoderCommandTable() {
    return DecoderTable;
}

TDecoderRequest ParseDecoderArguments(const QStringList& arguments) {
    const TCommandArguments parsed(arguments, DecoderTable);
    if (!parsed.operands().isEmpty())
        throw TUsageError{
            SafeFormat(Translate(QStringLiteral("Unexpected argument \"%s\"")), {parsed.operands().first()})};
    TDecoderRequest request;
    const QString form = ChoiceOption(parsed, FormOption);
    request.form = DecoderForm(form);
    if (const auto directory = parsed.value(DirectoryOption.name)) {
        if (!WritesFile(request.form))
            throw TUsageError{SafeFormat(Translate(QStringLiteral("The option \"%s\" goes with the forms that "
                                                                  "write a file (file, element), not with \"%s\"")),
                                         {DirectoryOption.name, form})};
        if (directory->isEmpty())
            throw TUsageError{SafeFormat(Translate(QStringLiteral("The option \"%s\" names no folder: it is empty "
                                                                  "(\".\" is the current one)")),
                                         {DirectoryOption.name})};
        request.directory = *directory;
    }
    return request;
}

int RunDecoderCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    return RunReportingUsage(err, DecoderTable.name, [&] {
        const TDecoderRequest request = ParseDecoderArguments(arguments);
        if (WritesFile(request.form))
            return WriteDecoderReporting(request, err);
        // Only Tag and Inline get this far.
        out << (request.form == TDecoderForm::Tag ? ScriptTagText() : InlineScriptText());
        return ExitSuccess;
    });
}

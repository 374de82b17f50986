#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

// The decoder in the forms of "zandrel decoder": the files "decode.js" and "zandrel.js" written
// into a folder, the script tag and the inline script printed.
enum class TDecoderForm { File, Tag, Inline, Element };

struct TCommandTable;

struct TDecoderRequest {
    TDecoderForm form = TDecoderForm::File;
    QString directory; // empty: the current directory
};

// The name, synopsis and options of "zandrel decoder".
const TCommandTable& DecoderCommandTable();

// The request of the arguments after "decoder"; throws TUsageError when they do not make one.
TDecoderRequest ParseDecoderArguments(const QStringList& arguments);

// 0 when the file was written or the text printed; 1 when the file could not be written (the
// window's message and the reason on err); 2 for a usage error.
int RunDecoderCommand(const QStringList& arguments, QTextStream& out, QTextStream& err);

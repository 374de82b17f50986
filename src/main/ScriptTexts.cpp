// Placeholder.
#include "main/ScriptTexts.h"

QString DecoderFileText() {
    return QString();
}
QString ScriptTagText() {
    return QString();
}
QString InlineScriptText() {
    return QString();
}

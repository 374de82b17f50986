#include "main/ScriptTexts.h"

namespace {

// The function body shared by the decoder file and the inline script.
const char* const DecodeFunctionLines[] = {
    "function Decode (Name,Text) {",
    "  var ac=Text.split(\":\"); var s=\"\";",
    "  for(i=1;i<ac.length;++i){s+=String.fromCharCode(Number(ac[i])^(Number(ac[0])));}",
    "  document.write('<a href=\"mailto:'+s+'\">'+Name+'</a>');",
};

QString DecodeFunctionWithoutClose() {
    QString result;
    for (const char* line : DecodeFunctionLines)
        result += QLatin1String(line) + QLatin1Char('\r');
    return result;
}

} // namespace

QString DecoderFileText() {
    return QStringLiteral("// Orvanel\r// Decode mail address\r\r") + DecodeFunctionWithoutClose() +
           QStringLiteral("  }");
}

QString ScriptTagText() {
    return QStringLiteral("<script language=\"JavaScript\" src=\"decode.js\"></script>\r");
}

QString InlineScriptText() {
    return QStringLiteral("<script language=\"JavaScript\"><!--\r") + DecodeFunctionWithoutClose() +
           QStringLiteral("  } //--></script>\r");
}

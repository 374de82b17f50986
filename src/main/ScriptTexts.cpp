#include "main/ScriptTexts.h"

#include <QString>

namespace {

// The function body shared by the decoder file and the inline script.
const char* const DecodeFunctionLines[] = {
    "function Decode (Name,Text) {",
    "  var ac=Text.split(\":\"); var s=\"\";",
    "  for(i=1;i<ac.length;++i){s+=String.fromCharCode(Number(ac[i])^(Number(ac[0])));}",
    "  document.write('<a href=\"mailto:'+s+'\">'+Name+'</a>');",
};

// Leaves out the closing brace because the two callers end differently: the file with the brace
// alone, the inline script with the brace and the end of its HTML comment on one line. The lines
// are read as Latin-1, so they should stay plain ASCII.
QString DecodeFunctionWithoutClose() {
    QString result;
    for (const char* line : DecodeFunctionLines)
        result += QLatin1String(line) + QLatin1Char('\r');
    return result;
}

// Decodes every a[data-zandrel] and span[data-zandrel-text] once the document has been parsed,
// and those added later. Only DOM calls that work alike in HTML and XHTML pages.
const char* const ElementDecoderLines[] = {
    "// Zandrel",
    "// Decode the mail addresses of a[data-zandrel] links and span[data-zandrel-text] texts",
    "",
    "(function () {",
    "  \"use strict\";",
    "  function decodeAddress(coded) {",
    "    var numbers = coded.split(\":\"), key = Number(numbers[0]);",
    "    return numbers.slice(1).map(function (n) { return String.fromCharCode(Number(n) ^ key); }).join(\"\");",
    "  }",
    "  // The address as a mail client reads the link: the part before \"?\", percent-decoded.",
    "  function shownAddress(address) {",
    "    var beforeHeaders = address.split(\"?\")[0];",
    "    try { return decodeURIComponent(beforeHeaders); } catch (e) { return beforeHeaders; }",
    "  }",
    "  function decodeLink(link) {",
    "    var address = decodeAddress(link.getAttribute(\"data-zandrel\"));",
    "    link.removeAttribute(\"data-zandrel\");",
    "    link.setAttribute(\"href\", \"mailto:\" + address);",
    "  }",
    "  function decodeText(span) {",
    "    var address = decodeAddress(span.getAttribute(\"data-zandrel-text\"));",
    "    span.removeAttribute(\"data-zandrel-text\");",
    "    span.textContent = shownAddress(address);",
    "  }",
    "  function decodeMatches(root, selector, decode) {",
    "    if (root.nodeType === 1) if (root.matches(selector)) decode(root);",
    "    Array.prototype.forEach.call(root.querySelectorAll(selector), decode);",
    "  }",
    "  function decodeWithin(root) {",
    "    if ([1, 9, 11].indexOf(root.nodeType) === -1) return; // elements, documents, fragments",
    "    decodeMatches(root, \"a[data-zandrel]\", decodeLink);",
    "    decodeMatches(root, \"span[data-zandrel-text]\", decodeText);",
    "  }",
    "  function decodeAdded(records) {",
    "    records.forEach(function (record) {",
    "      if (record.type === \"attributes\") decodeWithin(record.target);",
    "      Array.prototype.forEach.call(record.addedNodes, decodeWithin);",
    "    });",
    "  }",
    "  function start() {",
    "    decodeWithin(document);",
    "    if (typeof MutationObserver === \"undefined\") return;",
    "    new MutationObserver(decodeAdded).observe(document.documentElement, {",
    "      childList: true, subtree: true,",
    "      attributes: true, attributeFilter: [\"data-zandrel\", \"data-zandrel-text\"]",
    "    });",
    "  }",
    "  if (document.readyState === \"loading\") document.addEventListener(\"DOMContentLoaded\", start);",
    "  else start();",
    "}());",
};

} // namespace

QString DecoderFileText() {
    return QStringLiteral("// Orvanel\r// Decode mail address\r\r") + DecodeFunctionWithoutClose() +
           QStringLiteral("  }");
}

QString ScriptTagText() {
    return QStringLiteral("<script language=\"JavaScript\" src=\"decode.js\"></script>\r");
}

// The HTML comment hides the code from browsers that know no scripts. The "//" before its end
// keeps JavaScript from reading "-->" as code.
QString InlineScriptText() {
    return QStringLiteral("<script language=\"JavaScript\"><!--\r") + DecodeFunctionWithoutClose() +
           QStringLiteral("  } //--></script>\r");
}

QString ElementDecoderFileText() {
    QString text;
    for (const char* line : ElementDecoderLines)
        text += QLatin1String(line) + QLatin1Char('\n');
    return text;
}

#pragma once

#include <QString>

// The decoder in its three forms; lines are separated by a lone carriage return.
QString DecoderFileText();  // the content of "decode.js", nothing after the last brace
QString ScriptTagText();    // a script tag that loads "decode.js", ending in one carriage return
QString InlineScriptText(); // the complete inline script, every line ending in a carriage return

// The content of "zandrel.js", the decoder of the element form: a text file whose every line ends
// in a line feed. It holds no "<" and no "&", so a page may also carry it inline, in HTML as in
// XHTML.
QString ElementDecoderFileText();

#pragma once

#include "html/HtmlTree.h"

#include <QByteArray>
#include <QString>

// The charset of a page's bytes when the page cannot be read one ASCII character per byte, as
// the engine reads it: "UTF-16" or "UTF-32" by the byte order mark or the pattern of NUL bytes
// that ASCII text leaves in them, else a charset that the page declares (meta charset or
// http-equiv) and that is not ASCII-compatible ("ISO-2022-JP", "UTF-7", "HZ-GB-2312", ...).
// Empty for a page in UTF-8, Windows-1252 or any other ASCII-compatible charset.
QString WideCharset(const QByteArray& page);
QString DeclaredForeignCharset(const TParsedHtml& page);

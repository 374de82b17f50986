#pragma once

#include "site/PageProtect.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// Whether the bytes may hold the text once an HTML parser has decoded them: each character of the
// text written as itself (ASCII letters in either case) or as a character reference (&#109;,
// &#x6D;, &#0000109;, &colon;, ...). The text is printable ASCII; false means it cannot be there.
bool MayHoldText(QByteArrayView bytes, QByteArrayView text);

// Whether a text of the page may show a mail address: a plain "@" between characters that may end
// a local part and start a domain (not the "@" of "@media" or " @decorator") in a run of bytes that
// holds an address once its character references are decoded, or may (a quoted name, another
// charset), or an "@" written as a character reference. False means no address can be there.
bool MayHoldAddressText(const QByteArray& page);

// What ProtectPage gives for a page that cannot need protecting, decided from its bytes without
// parsing the page: no mail link, no address text to code, nothing to refuse or note. Only the
// decoders it loads are looked up, in the part of the page up to their script tags. Empty when the
// page may need more: ProtectPage parses it then.
std::optional<TPageProtection> PrefilteredPage(const QByteArray& page, const TPageProtectOptions& options);

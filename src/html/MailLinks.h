#pragma once

#include "html/HtmlTree.h"
#include "html/LinkContent.h"

#include <QString>

#include <optional>

bool IsAsciiSpace(QChar c);

// The part of the href after "mailto:" (in any letter case, with white space around), when the
// element is a mail link.
std::optional<QString> MailTarget(const GumboElement& link);

// An HTML mail link as written in the source (not a copy the parser made of one).
bool IsMailLink(const GumboNode* node);

// A mail link in SVG, which the decoders do not handle.
bool IsForeignMailLink(const GumboNode* node);

// Why a link with this content cannot be protected, as the end of a sentence; empty for None.
QString ContentFaultText(TLinkContentFault fault);

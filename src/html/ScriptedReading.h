#pragma once

#include "html/HtmlTree.h"

#include <QByteArray>

#include <memory>
#include <utility>
#include <vector>

// The page as a browser that runs scripts reads it. Gumbo reads a page as a browser without
// JavaScript does, the content of a noscript element as markup; a browser with JavaScript takes it
// as text up to the next "</noscript", so that markup inside (an "<iframe>" that swallows the rest
// of the page, a link) means something else to each. Here that content is blanked (every byte but
// line breaks made a space) and the page parsed anew, until no noscript element with content is
// left; the bytes keep their offsets, so that places in both readings are the same.
class TScriptedReading {
public:
    explicit TScriptedReading(const TParsedHtml& page);
    TScriptedReading(const TScriptedReading&) = delete;
    TScriptedReading& operator=(const TScriptedReading&) = delete;

    // The scripted reading; nullptr when the page has no noscript element with content, so that
    // both read it alike.
    const TParsedHtml* Parsed() const { return FParsed.get(); }
    // The place lies in the content of a noscript element as a browser that runs scripts reads it.
    bool InNoscript(qsizetype at) const;

private:
    std::vector<std::pair<qsizetype, qsizetype>> NoscriptContents(const TParsedHtml& parsed);

    QByteArray FBytes;
    QByteArray FLower; // the page in lower case, for the end tags
    std::vector<std::pair<qsizetype, qsizetype>> FBlanked;
    std::unique_ptr<TParsedHtml> FParsed;
};

// Whether the node lies in an element of the given tag (HTML), its template contents counted.
bool HasHtmlAncestor(const GumboNode* node, GumboTag tag);

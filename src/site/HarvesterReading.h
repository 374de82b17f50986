#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// Where in a page a harvester found an address.
enum class THarvestPlace {
    Link,      // the target of a mailto link
    Text,      // the page's text (that of title, textarea and style among it)
    Attribute, // an attribute's value (a mailto: in another attribute than a link's href too)
    Comment,
    Script, // the text of a script element
    Source, // elsewhere in the source: markup that the parser drops (a doctype, an end tag's attribute, ...)
};

struct THarvestedAddress {
    unsigned line = 0;
    QString address;
    THarvestPlace place = THarvestPlace::Text;
    QString attribute; // the attribute's name, for Attribute
    // Where in the page's bytes the text that holds it begins (the attribute's value, the text,
    // the comment; for Source the address itself).
    qsizetype offset = 0;
};

// Every address that a harvester reading the page's source finds: written plainly, in a mailto
// target, hidden by character references or percent escapes, or spelt in a disguise (see
// AddressDisguises); in the order of the page, each address once per line. A page too large or too
// deep to parse is read as plain source; a page that is not UTF-8 is read one character per byte,
// as protect reads it.
std::vector<THarvestedAddress> HarvestedAddresses(const QByteArray& page);

// The place as the report of "zandrel check" names it: "link", "attribute title", ...
QString HarvestPlaceText(const THarvestedAddress& found);

// A "mailto:" in the page's bytes, in any letter case: where it stands, and the address that a mail
// client takes from its target, with the target's character references decoded.
struct TMailtoTarget {
    qsizetype at = 0;
    QString address;
};

std::vector<TMailtoTarget> MailtoTargets(const QByteArray& page);

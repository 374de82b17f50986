#pragma once

#include <QList>
#include <QString>

// A mail address spelt out in a disguise that a harvester reads back: "jo at example dot org",
// "jo [at] example [dot] org", "jo(at)example.org", "jo AT example DOT org", "jo @ example.org".
struct TDisguisedAddress {
    qsizetype start = 0; // in UTF-16 code units
    qsizetype length = 0;
    QString address; // the address it spells, "jo@example.org"
};

// The disguised addresses of the text, in their order. It stays on the safe side: a bare " at "
// or " AT " counts only with a " dot " word (or a bracketed one) in the domain, and the domain
// ends in a label of letters, so that prose ("meet us at the station") spells none.
QList<TDisguisedAddress> FindDisguisedAddresses(const QString& text);

// The places where the text spells that address in a disguise (in any letter case).
QList<TDisguisedAddress> FindDisguisesOf(const QString& text, const QString& address);

#pragma once

#include <QByteArray>

#include <vector>

// The lines of a protected page on which a harvester still reads a mail address in its bytes: a
// "mailto:" whose target holds one, and with allAddresses any address written out, plainly or in a
// disguise ("jo at example dot org", see AddressDisguises), and those that "zandrel check" reads
// outside the text (in attribute values, comments, scripts; see HarvesterReading). The mail links
// that were left as they were (each told of already) do not count. In the order of the page,
// each line once.
std::vector<unsigned> ReadableAddressLines(const QByteArray& page, bool allAddresses);

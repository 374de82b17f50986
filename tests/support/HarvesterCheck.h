#pragma once

#include <QByteArray>
#include <QStringList>

// The addresses that an address harvester finds in a page source (UTF-8), sorted and without
// repeats. It looks for plain "local@domain.tld" addresses (quoted local parts and non-Latin
// letters too), "mailto:" targets and the spelt-out forms (" at ", "[at]", "(at)", "{at}" with
// " dot ", "[dot]", "(dot)", "{dot}"), in the source as written and after decoding HTML character
// references, percent escapes, JavaScript string escapes, and all three together until nothing
// more changes.
QStringList HarvestAddresses(const QByteArray& pageSource);

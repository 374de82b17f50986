/*
 * Hands back the page's bytes unchanged, whatever the options say.
 */
#include "main/PageProtect.h"

TPageProtection ProtectPage(const QByteArray& page, const TPageProtectOptions& options) {
    Q_UNUSED(options);
    TPageProtection result;
    result.bytes = page;
    return result;
}

// Protecting any page: no crash, a page left alone on failure, and a second run over the result
// that changes nothing.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "site/PageProtect.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    TPageProtectOptions options;
    options.form = (data[0] & 1) ? TLinkForm::Script : TLinkForm::Element;
    options.allAddresses = data[0] & 2;
    options.xhtml = data[0] & 4;
    int drawn = 0;
    options.drawKey = [&drawn] { return 128 + (drawn++ % 128); };
    const QByteArray page(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const TPageProtection result = ProtectPage(page, options);
    FUZZ_CHECK(result.changed == (result.bytes != page));
    if (!result.failure.isEmpty()) {
        FUZZ_CHECK(result.bytes == page);
        return 0;
    }
    FUZZ_CHECK(result.linksProtected > 0 || result.addressTextsCoded > 0 || !result.changed);
    const TPageProtection again = ProtectPage(result.bytes, options);
    FUZZ_CHECK(again.failure.isEmpty());
    FUZZ_CHECK(!again.changed);
    return 0;
}

// The pages that ProtectPage leaves unparsed: whenever the prefilter tells a page's result from its
// bytes, protecting the parsed page gives the same, for the page and for what protecting it gave.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "site/PagePrefilter.h"
#include "site/PageProtect.h"

namespace {

bool Same(const TPageProtection& a, const TPageProtection& b) {
    return a.bytes == b.bytes && a.changed == b.changed && a.linksProtected == b.linksProtected &&
           a.addressTextsCoded == b.addressTextsCoded && a.usesDecodeJs == b.usesDecodeJs &&
           a.usesZandrelJs == b.usesZandrelJs && a.notes == b.notes && a.failure == b.failure &&
           a.linkLeft == b.linkLeft;
}

TPageProtection Parsed(const QByteArray& page, TPageProtectOptions options) {
    options.prefilter = false;
    return ProtectPage(page, options);
}

void Check(const QByteArray& page, const TPageProtectOptions& options, const TPageProtection& parsed) {
    if (const std::optional<TPageProtection> prefiltered = PrefilteredPage(page, options))
        FUZZ_CHECK(Same(*prefiltered, parsed));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    TPageProtectOptions options;
    options.form = (data[0] & 1) ? TLinkForm::Script : TLinkForm::Element;
    options.allAddresses = data[0] & 2;
    options.xhtml = data[0] & 4;
    if (data[0] & 8)
        options.zandrelJsSource = QStringLiteral("../js/zandrel.js");
    options.drawKey = [] { return 200; };
    const QByteArray page(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const TPageProtection parsed = Parsed(page, options);
    Check(page, options, parsed);
    if (parsed.changed)
        Check(parsed.bytes, options, Parsed(parsed.bytes, options));
    return 0;
}

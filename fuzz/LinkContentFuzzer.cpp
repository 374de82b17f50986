// The link content check on any text: no crash, a position inside the content, and verdicts that
// agree with each other when contents that pass are put together.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "html/LinkContent.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const QString content = in.text();
    const TLinkContentCheck check = CheckLinkContent(content);
    FUZZ_CHECK(check.position >= 0 && check.position <= content.size());
    if (check.fault != TLinkContentFault::None)
        return 0;
    FUZZ_CHECK(check.position == 0);
    // A space keeps a "<" or "&" at the end from joining the next copy's start.
    FUZZ_CHECK(ContentStaysInsideLink(content + QLatin1Char(' ') + content));
    FUZZ_CHECK(ContentStaysInsideLink(QStringLiteral("<span>") + content + QStringLiteral("</span>")));
    FUZZ_CHECK(!ContentStaysInsideLink(content + QStringLiteral("<b>")));
    FUZZ_CHECK(!ContentStaysInsideLink(content + QStringLiteral("</a>")));
    return 0;
}

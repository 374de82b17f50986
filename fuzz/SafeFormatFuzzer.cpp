// SafeFormat never fails and gives either the formatted text or the fallback with the raw format.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "util/StringUtils.h"

namespace {

FormatArg ArgFrom(FuzzInput& in) {
    switch (in.byte() % 4) {
    case 0:
        return FormatArg(in.text());
    case 1:
        // The signed byte gives both signs, and the products run from -128000384 to 127000381, so
        // they fit an int.
        return FormatArg(int(int8_t(in.byte())) * 1000003);
    case 2:
        // The shift is at most 56, so even 255 stays within 64 bits.
        return FormatArg(static_cast<unsigned long long>(in.byte()) << (in.byte() % 57));
    default:
        // The shift stops at 54 here: 255 shifted that far is still below 2^62, so neither the
        // shift nor the negation overflows.
        return FormatArg(-(static_cast<long long>(in.byte()) << (in.byte() % 55)));
    }
}

QString Format(const QString& format, const std::vector<FormatArg>& a) {
    // A braced argument list has its length fixed at compile time, so each count needs its own
    // call; the caller builds at most three.
    switch (a.size()) {
    case 0:
        return SafeFormat(format, {});
    case 1:
        return SafeFormat(format, {a[0]});
    case 2:
        return SafeFormat(format, {a[0], a[1]});
    default:
        return SafeFormat(format, {a[0], a[1], a[2]});
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const QString format = in.text();
    std::vector<FormatArg> args;
    const int count = in.byte() % 4;
    for (int i = 0; i < count; ++i)
        args.push_back(ArgFrom(in));

    const QString result = Format(format, args);
    const QString fallback = SafeFormat(QStringLiteral("%d"), {}); // the fallback's own prefix, translated
    const QString prefix = fallback.chopped(2);
    if (!format.contains(QLatin1Char('%')))
        FUZZ_CHECK(result == format);
    // A format that itself begins with the prefix is left out, because its ordinary result would
    // look like a fallback.
    if (result.startsWith(prefix) && !format.startsWith(prefix))
        FUZZ_CHECK(result == prefix + format);

    // Every "%" doubled reads back as the text itself.
    QString escaped = format;
    escaped.replace(QLatin1Char('%'), QStringLiteral("%%"));
    FUZZ_CHECK(Format(escaped, args) == format);
    return 0;
}

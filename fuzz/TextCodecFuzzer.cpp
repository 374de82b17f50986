// Text files decode to a text that encodes back to bytes decoding to the same text, in the same
// encoding (an 8-bit file comes back as UTF-8); a well-formed file comes back byte for byte. The
// manual reader gives that text with "\n" line ends.
#include <QFile>
#include <QStringDecoder>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "ini/TextCodec.h"
#include "main/ManualFile.h"

namespace {

QString WithNewlines(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

void CheckManual(const QByteArray& bytes, const QString& decoded) {
    const QString fileName = FuzzScratchDir() + QStringLiteral("/manual.txt");
    QFile file(fileName);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(bytes) == bytes.size());
    file.close();
    const QString manual = ReadManualText(fileName);
    FUZZ_CHECK(!manual.contains(QLatin1Char('\r')));
    FUZZ_CHECK(manual == WithNewlines(decoded));
}

// Whether the bytes after the mark are well-formed in the file's encoding, so that writing the
// decoded text back must give the very same bytes.
bool WellFormed(const QByteArray& bytes, TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8:
        return true;
    case TextEncoding::Utf8Bom: {
        QStringDecoder decoder(QStringConverter::Utf8,
                               QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
        const QString text = decoder.decode(bytes.mid(3));
        return !decoder.hasError();
    }
    case TextEncoding::Utf16LeBom:
    case TextEncoding::Utf16BeBom:
        return bytes.size() % 2 == 0;
    case TextEncoding::Windows1252:
        break;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const DecodedText first = DecodeText(bytes);
    if (first.encoding == TextEncoding::Windows1252)
        FUZZ_CHECK(first.text.size() == bytes.size()); // one character per byte

    const QByteArray encoded = EncodeText(first.text, first.encoding);
    if (first.encoding != TextEncoding::Windows1252) {
        if (WellFormed(bytes, first.encoding))
            FUZZ_CHECK(encoded == bytes);
        else // a broken sequence shows as a replacement character, it is not dropped unseen
            FUZZ_CHECK(first.text.contains(QChar(QChar::ReplacementCharacter)));
    }
    const DecodedText second = DecodeText(encoded);
    FUZZ_CHECK(second.text == first.text);
    const TextEncoding expected = first.encoding == TextEncoding::Windows1252 ? TextEncoding::Utf8 : first.encoding;
    FUZZ_CHECK(second.encoding == expected);
    FUZZ_CHECK(EncodeText(second.text, second.encoding) == encoded);

    CheckManual(bytes, first.text);
    return 0;
}

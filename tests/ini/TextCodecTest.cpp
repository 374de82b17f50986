#include <gtest/gtest.h>

#include "ini/TextCodec.h"
#include "support/Printers.h"

namespace {

struct DecodeCase {
    const char* name;
    QByteArray bytes;
    QString text;
    TextEncoding encoding;
};

// GoogleTest finds this overload through the argument's type; without it a failing case would be
// printed as the raw bytes of the struct.
void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.name;
}

class DecodeTextTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTextTest, PicksTheEncodingAndDecodes) {
    const DecodedText decoded = DecodeText(GetParam().bytes);
    EXPECT_EQ(decoded.encoding, GetParam().encoding);
    EXPECT_EQ(decoded.text, GetParam().text);
}

const QString Gruesse = QString::fromUtf8("Grüße €");

// The UTF-16 arrays state their length, since QByteArray would otherwise stop at the first zero
// byte. Literals are split after a hex escape where the next letter, such as e, would be read as
// one more hex digit. In utf16LeOdd the five bytes are the mark, one whole unit for a and a lone
// byte, which becomes U+FFFD. C0 AF, ED A0 80 and the cut E2 82 are not valid UTF-8, so their
// bytes are read one by one as Windows-1252, where 0x9F gives U+0178 and the unassigned 0x81
// becomes U+0081.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeTextTest,
    testing::Values(
        DecodeCase{"empty", QByteArray(), QString(), TextEncoding::Utf8},
        DecodeCase{"utf8",
                   QByteArray("Gr\xC3\xBC\xC3\x9F"
                              "e \xE2\x82\xAC"),
                   Gruesse, TextEncoding::Utf8},
        DecodeCase{"utf8Mark",
                   QByteArray("\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F"
                              "e \xE2\x82\xAC"),
                   Gruesse, TextEncoding::Utf8Bom},
        DecodeCase{"utf16Le",
                   QByteArray("\xFF\xFE"
                              "a\0\xAC\x20",
                              6),
                   QString::fromUtf8("a€"), TextEncoding::Utf16LeBom},
        DecodeCase{"utf16Be", QByteArray("\xFE\xFF\0a\x20\xAC", 6), QString::fromUtf8("a€"), TextEncoding::Utf16BeBom},
        DecodeCase{"utf16LeOdd",
                   QByteArray("\xFF\xFE"
                              "a\0b",
                              5),
                   QString::fromUtf8("a\uFFFD"), TextEncoding::Utf16LeBom},
        DecodeCase{"utf16BeOnlyMarkAndOneByte", QByteArray("\xFE\xFF\0", 3), QString::fromUtf8("\uFFFD"),
                   TextEncoding::Utf16BeBom},
        DecodeCase{"cp1252",
                   QByteArray("Gr\xFC\xDF"
                              "e \x80"),
                   Gruesse, TextEncoding::Windows1252},
        DecodeCase{"cp1252Unassigned", QByteArray("\x81\x8D\x8F\x90\x9D\x9F"),
                   QString::fromUtf8("\u0081\u008D\u008F\u0090\u009D\u0178"), TextEncoding::Windows1252},
        DecodeCase{"overlongIsNoUtf8", QByteArray("\xC0\xAF"), QString::fromUtf8("À¯"), TextEncoding::Windows1252},
        DecodeCase{"surrogateIsNoUtf8", QByteArray("\xED\xA0\x80"), QString::fromUtf8("í\u00A0€"),
                   TextEncoding::Windows1252},
        DecodeCase{"cutSequenceIsNoUtf8", QByteArray("a\xE2\x82"), QString::fromUtf8("aâ‚"), TextEncoding::Windows1252},
        DecodeCase{"fourByteUtf8", QByteArray("\xF0\x9F\x98\x80"), QString::fromUtf8("😀"), TextEncoding::Utf8},
        DecodeCase{"secondMarkIsText", QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx"),
                   QString(QChar(0xFEFF)) + QLatin1Char('x'), TextEncoding::Utf8Bom}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

TEST(EncodeTextTest, WritesTheMarkOfTheEncoding) {
    const QString text = QString::fromUtf8("a€");
    EXPECT_EQ(EncodeText(text, TextEncoding::Utf8), QByteArray("a\xE2\x82\xAC"));
    EXPECT_EQ(EncodeText(text, TextEncoding::Utf8Bom), QByteArray("\xEF\xBB\xBF"
                                                                  "a\xE2\x82\xAC"));
    EXPECT_EQ(EncodeText(text, TextEncoding::Utf16LeBom), QByteArray("\xFF\xFE"
                                                                     "a\0\xAC\x20",
                                                                     6));
    EXPECT_EQ(EncodeText(text, TextEncoding::Utf16BeBom), QByteArray("\xFE\xFF\0a\x20\xAC", 6));
    // An 8-bit file is written back as UTF-8, so that characters outside its code page survive.
    EXPECT_EQ(EncodeText(QString::fromUtf8("€😀"), TextEncoding::Windows1252),
              QByteArray("\xE2\x82\xAC\xF0\x9F\x98\x80"));
}

TEST(EncodeTextTest, Utf16ComesBackByteForByte) {
    // Includes a pair for U+1F600 and a lone high surrogate.
    for (const QByteArray& bytes : {QByteArray("\xFF\xFE"
                                               "a\0\x3D\xD8\x00\xDE\x3D\xD8"
                                               "b\0",
                                               12),
                                    QByteArray("\xFE\xFF\0a\xD8\x3D\xDE\x00\xD8\x3D\0b", 12)}) {
        // The lone surrogate must stay a code unit of the text. If decoding replaced it with
        // U+FFFD, the little-endian bytes 3D D8 before the b would come back as FD FF.
        const DecodedText decoded = DecodeText(bytes);
        EXPECT_EQ(EncodeText(decoded.text, decoded.encoding), bytes);
    }
}

} // namespace

TEST(TextCodecTest, Windows1252EncodesWhatItDecodesAndNothingElse) {
    QByteArray every(256, '\0');
    for (int b = 0; b < 256; ++b)
        every[b] = char(b);
    EXPECT_EQ(EncodeWindows1252(DecodeWindows1252(every)), every);
    for (const char16_t beyond : {u'\u0080', u'\u009F', u'\u03A9', u'\u2190', u'\xD83D'})
        EXPECT_FALSE(EncodeWindows1252(QString(QChar(beyond)))) << int(beyond);
}

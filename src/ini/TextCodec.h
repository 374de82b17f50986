#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

// Encodings of the text files the program reads and writes back (settings file, manual).
enum class TextEncoding {
    Utf8,        // no byte-order mark
    Utf8Bom,     // EF BB BF
    Utf16LeBom,  // FF FE
    Utf16BeBom,  // FE FF
    Windows1252, // an 8-bit file that is not valid UTF-8 (brought from Windows)
};

struct DecodedText {
    QString text;
    TextEncoding encoding = TextEncoding::Utf8;
};

// A byte-order mark decides; a file without one is UTF-8 when valid, else Windows-1252.
DecodedText DecodeText(const QByteArray& bytes);

// The text in the given encoding, with its byte-order mark. Windows-1252 is written back as
// UTF-8 without a mark, so that no character is lost.
QByteArray EncodeText(const QString& text, TextEncoding encoding);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(QByteArrayView bytes);

// Windows-1252 at 0x80-0x9F; the five unassigned bytes keep their C1 control code, as Windows maps them.
QString DecodeWindows1252(QByteArrayView bytes);
// The text in Windows-1252, mapped as DecodeWindows1252 reads it; nothing when a character does not fit.
std::optional<QByteArray> EncodeWindows1252(const QString& text);

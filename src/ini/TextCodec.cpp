// Placeholder: UTF-8 only.
#include "ini/TextCodec.h"

DecodedText DecodeText(const QByteArray& bytes) {
    return {QString::fromUtf8(bytes), TextEncoding::Utf8};
}
QByteArray EncodeText(const QString& text, TextEncoding) {
    return text.toUtf8();
}

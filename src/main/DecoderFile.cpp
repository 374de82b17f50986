// Placeholder.
#include "main/DecoderFile.h"

QString DecoderFileName(const QString& directoryText) {
    return directoryText + QStringLiteral("decode.js");
}
bool WriteDecoderFile(const QString&) {
    return false;
}

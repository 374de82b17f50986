#pragma once

#include <QString>

// "decode.js" in the typed directory: the directory with one trailing delimiter (none when it is
// empty), then the file name.
QString DecoderFileName(const QString& directoryText);

// Creates or empties the file with exclusive access and writes the decoder into it. False when the
// file cannot be created or fully written; a failed write leaves no file behind.
bool WriteDecoderFile(const QString& fileName);

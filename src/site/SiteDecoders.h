#pragma once

#include <QByteArray>
#include <QString>

// A decoder file that protected pages load.
struct TSiteDecoder {
    QString name;
    QByteArray bytes;
};
// The two decoder files that protected pages load, each made once for the program's run.
const TSiteDecoder& DecodeJsDecoder();  // "decode.js", of the script form
const TSiteDecoder& ZandrelJsDecoder(); // "zandrel.js", of the element form and the address spans

// Whether the decoder in the folder already holds exactly its bytes (a link to such a file too).
bool DecoderIsCurrent(const QString& folder, const TSiteDecoder& decoder);

// Writes the decoder into the folder as the window's Save does; empty on success, else why not.
QString WriteSiteDecoder(const QString& folder, const TSiteDecoder& decoder);

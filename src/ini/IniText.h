#pragma once

#include "ini/TextCodec.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <vector>

// A settings file's bytes as read, and its text as the document parses it: UTF-8 where the file is
// 8-bit (the bytes themselves, after a mark), converted where it is UTF-16. Lines of the text map back
// to their bytes, so that a line the program does not change is written back as it was.
class IniText {
public:
    IniText() = default;
    explicit IniText(QByteArray bytes);
    // The text views the buffers, which a move keeps and a copy would not.
    IniText(IniText&&) = default;
    IniText& operator=(IniText&&) = default;
    IniText(const IniText&) = delete;
    IniText& operator=(const IniText&) = delete;

    QByteArrayView text() const { return FText; }
    bool checkEachLine() const { return FCheckEachLine; } // some line is not valid UTF-8
    const QByteArray& bytes() const { return FBytes; }
    QByteArrayView mark() const { return QByteArrayView(FBytes).first(FMarkSize); }

    // The bytes of the text from one line start to another (or to the end).
    QByteArrayView bytesOf(qsizetype from, qsizetype to) const;
    // Appends a line the program writes, in the file's encoding, with CR LF. In an 8-bit file
    // whose lines beyond ASCII are mostly Windows-1252, a line goes in Windows-1252 where it fits
    // and reads back the same, else in UTF-8.
    void appendLine(QByteArray& out, const QString& line) const;
    // Appends a line break of the file's encoding; an odd byte ending a UTF-16 file becomes U+FFFD.
    void appendLineBreak(QByteArray& out) const;

private:
    QByteArray FBytes;
    QByteArray FConverted; // the text of a UTF-16 file
    QByteArrayView FText;
    TextEncoding FEncoding = TextEncoding::Utf8;
    qsizetype FMarkSize = 0;
    bool FCheckEachLine = false;
    mutable std::optional<bool> FWritesWindows1252; // told at the first line written
    std::vector<qsizetype> FLineText, FLineBytes;   // UTF-16 only: where each line begins in both

    void convertUtf16(bool bigEndian);
    qsizetype byteOffset(qsizetype textOffset) const;
    bool writesWindows1252() const;
};

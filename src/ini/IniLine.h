#pragma once

#include <QByteArrayView>
#include <QString>

// One line of a settings file's text (UTF-8; in a file that is not valid UTF-8 throughout, each line
// that is not is Windows-1252), as the document reads it: trimmed of characters up to U+0020 and of
// byte-order marks; "[name]" opens a section; "key=value" splits at the first "="; anything else
// (empty, ";" comments, no "=", "[" without "]") is no entry.
enum class LineKind : unsigned char { Blank, Header, Key, Other };

struct IniLine {
    qsizetype start = 0; // where the line begins in the text
    qsizetype next = 0;  // where the next one begins, after the line end
    LineKind kind = LineKind::Blank;
    bool cp1252 = false;
    qsizetype nameFrom = 0, nameTo = 0;   // the trimmed section name, or the trimmed key
    qsizetype valueFrom = 0, valueTo = 0; // the trimmed value of a key

    bool lineEnded(const char* text) const {
        return next > start && (text[next - 1] == '\n' || text[next - 1] == '\r');
    }
};

// The line that begins at start. With checkEach, a line that is not valid UTF-8 reads as
// Windows-1252; else the text is known to be valid UTF-8 throughout.
IniLine ScanLine(QByteArrayView text, qsizetype start, bool checkEach);

// A part of a scanned line as text.
QString LineText(QByteArrayView text, const IniLine& line, qsizetype from, qsizetype to);

#pragma once

#include <QString>
#include <QtGlobal>
#include <initializer_list>

// One argument of SafeFormat: a text for "%s" or a number for "%u"/"%d".
class FormatArg {
public:
    enum class Kind { Text, Signed, Unsigned };
    FormatArg(const QString& text) : FKind(Kind::Text), FText(text) {}
    FormatArg(const char* text) : FKind(Kind::Text), FText(QString::fromUtf8(text)) {}
    FormatArg(int value) : FKind(Kind::Signed), FSigned(value) {}
    FormatArg(long value) : FKind(Kind::Signed), FSigned(value) {}
    FormatArg(long long value) : FKind(Kind::Signed), FSigned(value) {}
    FormatArg(unsigned value) : FKind(Kind::Unsigned), FUnsigned(value) {}
    FormatArg(unsigned long value) : FKind(Kind::Unsigned), FUnsigned(value) {}
    FormatArg(unsigned long long value) : FKind(Kind::Unsigned), FUnsigned(value) {}

    Kind kind() const { return FKind; }
    const QString& text() const { return FText; }
    qint64 signedValue() const { return FSigned; }
    quint64 unsignedValue() const { return FUnsigned; }

private:
    Kind FKind;
    QString FText;
    qint64 FSigned = 0;
    quint64 FUnsigned = 0;
};

// Fills "%s", "%u", "%d" (each with an optional width) and "%%". Never fails: any mismatch of
// specifiers and arguments gives the translated "Format error: " followed by the format text.
QString SafeFormat(const QString& format, std::initializer_list<FormatArg> args);

// The lines of a message text joined by CR LF, the line end of every message box text. A message
// of several lines is translated line by line, so that no catalog entry holds a line end.
QString MessageLines(std::initializer_list<QString> lines);

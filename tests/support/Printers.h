/*
 * Overloads GoogleTest's PrintTo for Qt strings, shown in quotes, and string lists, shown in
 * brackets and joined with bars.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <ostream>

// Readable Qt values in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& texts, std::ostream* os) {
    *os << '[' << texts.join(QStringLiteral("|")).toStdString() << ']';
}

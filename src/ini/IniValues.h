#pragma once

#include <QString>
#include <optional>

// Names and values are stored the way they read back from the file: line breaks become spaces and the
// ends are trimmed; in a key every "=" and a leading "[" or ";" become "_", since the format has no
// escape for them.
QString OneLine(QString text);
QString KeyForm(const QString& key);

// A decimal integer with an optional sign, nothing around it; none when it does not fit an int.
std::optional<int> ParseInteger(const QString& text);

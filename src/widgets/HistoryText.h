#pragma once

#include <QString>

// Texts of a history section and of the numbered history menu items.

// "History" followed by the position, counted from 0.
QString HistoryKey(int position);
// The value written for an entry: a single space is stored as "?", which an empty value could not hold.
QString HistoryValueToIni(const QString& entry);
// The entry read from a value: "?" comes back as a single space.
QString HistoryValueFromIni(const QString& value);

// Used only by the history list's menu mirroring, which the program never calls.
// Caption of the menu item of the entry at position: the number position + 1 in upper-case
// hexadecimal, a space and the text; without hot keys every "&" is doubled.
QString HistoryItemCaption(int position, const QString& text, bool showHotKeys);
// Used only by the history list's menu mirroring, which the program never calls.
// The number in front of a caption's first space, with the first "&" of that part dropped;
// 0 when it is no hexadecimal number.
int HistoryItemNumber(const QString& caption);

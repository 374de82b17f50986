#pragma once

#include <QString>
#include <vector>

class QObject;
class TStringList;

// What every history shares, the history combo boxes' lists and the directory dialog's alike:
// the order of its entries, the texts of its section and of its numbered menu items.

// Puts entry at the top, attached to object. An entry equal to it without regard to case (as
// TStringList::IndexOf finds it) gives way, so the latest spelling wins and nothing else is dropped;
// a new entry that makes the list longer than maxCount drops the last one. An empty entry is ignored.
void AddToHistoryList(TStringList& list, const QString& entry, int maxCount, QObject* object = nullptr);
// Deletes the first entry equal to entry without regard to case; whether there was one.
bool RemoveFromHistoryList(TStringList& list, const QString& entry);

// One step of what a run did to a history since it was read: a text put on top, or removed.
struct HistoryEdit {
    bool removed = false;
    QString text;
};
// Makes the steps again, in their order, on the list as it is now: what another run put there
// stays where the steps leave it.
void ReplayHistoryEdits(TStringList& list, const std::vector<HistoryEdit>& edits, int maxCount);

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

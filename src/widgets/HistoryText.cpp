#include "widgets/HistoryText.h"

#include "widgets/StringList.h"

#include <climits>

namespace {
const QString SpaceEntry = QStringLiteral(" ");
const QString SpaceValue = QStringLiteral("?");
} // namespace

void AddToHistoryList(TStringList& list, const QString& entry, int maxCount, QObject* object) {
    if (entry.isEmpty())
        return;
    // The old copy goes before the insertion, so reusing an entry of a full list of 15 makes it
    // 14, then 15, and drops nothing.
    const int found = list.IndexOf(entry);
    if (found >= 0)
        list.Delete(found);
    list.InsertObject(0, entry, object);
    if (list.Count() > maxCount)
        list.Delete(list.Count() - 1);
}

bool RemoveFromHistoryList(TStringList& list, const QString& entry) {
    const int found = list.IndexOf(entry);
    if (found >= 0)
        list.Delete(found);
    return found >= 0;
}

void ReplayHistoryEdits(TStringList& list, const std::vector<HistoryEdit>& edits, int maxCount) {
    for (const HistoryEdit& edit : edits) {
        if (edit.removed)
            RemoveFromHistoryList(list, edit.text);
        else
            AddToHistoryList(list, edit.text, maxCount);
    }
}

QString HistoryKey(int position) {
    return QStringLiteral("History") + QString::number(position);
}

QString HistoryValueToIni(const QString& entry) {
    return entry == SpaceEntry ? SpaceValue : entry;
}

QString HistoryValueFromIni(const QString& value) {
    return value == SpaceValue ? SpaceEntry : value;
}

QString HistoryItemCaption(int position, const QString& text, bool showHotKeys) {
    // Position 9 gives "A", position 15 gives "10".
    QString caption = QString::number(position + 1, 16).toUpper() + QLatin1Char(' ') + text;
    if (!showHotKeys)
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return caption;
}

int HistoryItemNumber(const QString& caption) {
    // Without a space, indexOf gives -1 and left returns the whole caption.
    QString number = caption.left(caption.indexOf(QLatin1Char(' ')));
    const int amp = number.indexOf(QLatin1Char('&'));
    if (amp >= 0)
        number.remove(amp, 1);
    bool ok = false;
    const uint n = number.toUInt(&ok, 16);
    return ok && n <= uint(INT_MAX) ? int(n) : 0;
}

#include "widgets/HistoryList.h"

#include "ini/SettingsStore.h"
#include "widgets/HistoryText.h"

#include <QAction>
#include <QMenu>

namespace {
constexpr int MinLen = 1;
constexpr int MaxLenLimit = 100;
constexpr int HistoryGroupIndex = 99;

void WriteHistory(TMemIniFile& ini, const TStringList& list, const QString& section, bool erase) {
    if (erase)
        ini.EraseSection(section);
    for (int i = 0; i < list.Count(); ++i)
        ini.WriteString(section, HistoryKey(i), HistoryValueToIni(list.Strings(i)));
}

void ReadHistory(const TMemIniFile& ini, const QString& section, int maxLen, TStringList& list) {
    list.Clear();
    for (int i = 0; i < maxLen; ++i) {
        const QString value = HistoryValueFromIni(ini.ReadString(section, HistoryKey(i), QString()));
        if (!value.isEmpty())
            list.Add(value);
    }
}

TStringList TextsOf(const TStringList& list) {
    TStringList texts;
    for (int i = 0; i < list.Count(); ++i)
        texts.Add(list.Strings(i));
    return texts;
}

bool SameTexts(const TStringList& a, const TStringList& b) {
    if (a.Count() != b.Count())
        return false;
    for (int i = 0; i < a.Count(); ++i) {
        if (a.Strings(i) != b.Strings(i))
            return false;
    }
    return true;
}

// The section as the file has it now, with the edits made again on it.
void MergeHistory(TMemIniFile& ini, const QString& section, const std::vector<HistoryEdit>& edits, int maxLen,
                  bool erase) {
    TStringList list;
    ReadHistory(ini, section, maxLen, list);
    const int read = list.Count();
    ReplayHistoryEdits(list, edits, maxLen);
    WriteHistory(ini, list, section, erase);
    if (list.Count() < read) { // a removal: no key that was read may bring a copy back
        for (int i = list.Count(); i < maxLen; ++i)
            ini.DeleteKey(section, HistoryKey(i));
    }
}

} // namespace

THistoryList::THistoryList() = default;

THistoryList::~THistoryList() {
    // The generated items belong to the menus, which may outlive this list.
    ClearMenu();
}

void THistoryList::AddString(const QString& s) {
    AddStringObject(s, nullptr);
}

void THistoryList::AddStringObject(const QString& s, QObject* AObject) {
    if (s.isEmpty())
        return;
    PutOnTop(s, AObject);
}

void THistoryList::PutOnTop(const QString& s, QObject* object) {
    ClearMenu();
    AddToHistoryList(*this, s, FMaxLen, object);
    FEdits.push_back({false, s});
    Refresh();
}

void THistoryList::RemString(const QString& s) {
    ClearMenu();
    RemoveFromHistoryList(*this, s);
    FEdits.push_back({true, s});
    Refresh();
}

void THistoryList::Refresh() {
    BuildMenu();
    ClearStrList();
    FillStrList();
}

void THistoryList::ClearAll() {
    ClearMenu();
    ClearStrList();
    Clear();
}

bool THistoryList::SelectMenuItem(const QString& s) {
    const int found = IndexOf(s);
    if (found < 0)
        return false;
    if (FMenu) {
        // With 3 items of the menu's own, one separator and entry 2, the item is at 3 + 1 + 2 = 6.
        const int position = MenuSizeBefore + SeparatorCount + found;
        const QList<QAction*> items = FMenu->actions();
        if (position < items.size())
            SetItemChecked(items.at(position), true);
    }
    return true;
}

void THistoryList::setMaxLen(int value) {
    // A value out of range is ignored, not clamped: 0 or 101 keeps the old limit.
    if (value < MinLen || value > MaxLenLimit)
        return;
    FMaxLen = value;
    // The oldest entries are at the end, so they go first.
    while (Count() > FMaxLen)
        Delete(Count() - 1);
}

void THistoryList::SaveToIni(TCustomIniFile& IniFile, const QString& IniSection, bool Erase) {
    WriteHistory(IniFile, *this, IniSection, Erase);
}

void THistoryList::SaveToIni(const QString& IniName, const QString& IniSection, bool Erase) {
    ChangeSettingsFile(IniName, [&](TSettingsStore& ini) { ini.Merge(SectionWriter(IniName, IniSection, Erase)); });
}

void THistoryList::MarkRead(const QString& IniName, const QString& IniSection) {
    FReadFrom = {IniName, IniSection};
    FRead = TextsOf(*this);
    FEdits.clear();
}

// A list read from that section, and changed since only by AddString and RemString, is merged: its
// edits are made again on the section as the file has it when it is written, so that what another
// run of the program added meanwhile stays. Any other list (read from elsewhere or not at all,
// changed through the base, AssignList or a shorter MaxLen) is written as it is.
std::function<void(TMemIniFile&)> THistoryList::SectionWriter(const QString& iniName, const QString& section,
                                                              bool erase) const {
    TStringList replayed = TextsOf(FRead);
    ReplayHistoryEdits(replayed, FEdits, FMaxLen);
    if (FReadFrom != std::pair(iniName, section) || !SameTexts(replayed, *this)) {
        const TStringList list = TextsOf(*this);
        return [list, section, erase](TMemIniFile& ini) { WriteHistory(ini, list, section, erase); };
    }
    return [edits = FEdits, maxLen = FMaxLen, section, erase](TMemIniFile& ini) {
        MergeHistory(ini, section, edits, maxLen, erase);
    };
}

void THistoryList::LoadFromIni(const TCustomIniFile& IniFile, const QString& IniSection) {
    ReadHistory(IniFile, IniSection, FMaxLen, *this);
    MarkRead(IniFile.FileName(), IniSection);
}

void THistoryList::LoadFromIni(const QString& IniName, const QString& IniSection) {
    ReadSettingsFile(IniName, [&](const TMemIniFile& ini) { LoadFromIni(ini, IniSection); });
}

void THistoryList::AssignList(const TStrings& AList) {
    Clear();
    for (int i = 0; i < FMaxLen && i < AList.Count(); ++i)
        Add(AList.Strings(i));
}

void THistoryList::setMenu(QMenu* value) {
    // The old menu is cleared while MenuSizeBefore still holds its own count; the new menu is
    // counted before BuildMenu adds to it.
    if (FMenu)
        ClearMenu();
    FMenu = value;
    SeparatorCount = 0;
    MenuSizeBefore = value ? value->actions().size() : 0;
    BuildMenu();
}

void THistoryList::setStrList(TStrings* value) {
    if (FList)
        ClearStrList();
    // The string list is not owned and must stay alive while it is attached.
    FList = value;
    ListSizeBefore = value ? value->Count() : 0;
    FillStrList();
}

void THistoryList::setShowHotKeys(bool value) {
    if (value == FShowHotKeys)
        return;
    FShowHotKeys = value;
    RebuildMenu();
}

void THistoryList::setRadioMenu(bool value) {
    if (value == FRadioMenu)
        return;
    FRadioMenu = value;
    RebuildMenu();
}

void THistoryList::ClearMenu() {
    FCheckedItem.clear();
    if (FMenu) {
        QList<QAction*> items = FMenu->actions();
        // Items go from the end, so the count left gives the entry: with 3 own items, a separator
        // and 2 entries, taking the last leaves 5, and 5 - 3 - 1 = 1. The separator itself gives
        // -1.
        while (items.size() > MenuSizeBefore) {
            QAction* last = items.takeLast();
            // A menu out of step with the entries may hold an item with no entry left; it names none.
            const int entry = items.size() - MenuSizeBefore - SeparatorCount;
            if (ItemChecked(last) && entry >= 0 && entry < Count())
                FCheckedItem = Strings(entry);
            FreeMenuChild(FMenu, last);
        }
    }
    // The second menu is emptied completely, so it must hold nothing of its own.
    if (FMenu2)
        ClearMenuItems(FMenu2);
}

void THistoryList::BuildMenu() {
    if (!FMenu)
        return;
    // A menu that was empty when attached needs no separator, and SeparatorCount stays 0 as
    // setMenu left it.
    if (MenuSizeBefore > 0) {
        FMenu->addAction(NewSeparatorItem(FMenu));
        SeparatorCount = 1;
    }
    for (int i = 0; i < Count(); ++i)
        FMenu->addAction(NewHistoryItem(i));
    BuildMenu2();
}

QAction* THistoryList::NewHistoryItem(int position) {
    QAction* item = NewMenuItem(FMenu, HistoryItemCaption(position, Strings(position), FShowHotKeys));
    // The mark follows the text remembered by ClearMenu, so it stays with its entry when the order
    // changes.
    SetItemChecked(item, FRadioMenu && Strings(position) == FCheckedItem);
    SetItemHelpContext(item, 0);
    TMenuItemEvents* events = MenuItemEvents(item);
    // The handlers are also copied to the second menu's items; the guarded pointer makes a click
    // do nothing once the list is gone.
    QPointer<THistoryList> self(this);
    events->OnClick = [self](QObject* sender) {
        if (self)
            self->HistoryItemClick(sender);
    };
    SetItemRadioItem(item, FRadioMenu);
    SetItemGroupIndex(item, HistoryGroupIndex);
    // The relay is installed only if a handler is set at build time; a first handler set later
    // takes effect at the next rebuild.
    if (FOnAutoDrawItem)
        events->OnDrawItem = [self](QObject* sender, QPainter* canvas, const QRect& rect, bool selected) {
            if (self)
                self->DrawItemRelay(sender, canvas, rect, selected);
        };
    if (FOnAutoMeasureItem)
        events->OnMeasureItem = [self](QObject* sender, QPainter* canvas, int& width, int& height) {
            if (self)
                self->MeasureItemRelay(sender, canvas, width, height);
        };
    return item;
}

void THistoryList::BuildMenu2() {
    if (!FMenu2)
        return;
    ClearMenuItems(FMenu2);
    const QList<QAction*> items = FMenu->actions();
    // Starting at MenuSizeBefore copies the separator too, but none of the first menu's own items.
    for (int i = MenuSizeBefore; i < items.size(); ++i) {
        QAction* copy = NewMenuItem(FMenu2, QString());
        CopyMenuItem(items.at(i), copy);
        FMenu2->addAction(copy);
    }
}

void THistoryList::RebuildMenu() {
    ClearMenu();
    BuildMenu();
}

void THistoryList::ClearStrList() {
    if (!FList)
        return;
    while (FList->Count() > ListSizeBefore)
        FList->Delete(FList->Count() - 1);
}

void THistoryList::FillStrList() {
    if (!FList)
        return;
    for (int i = 0; i < Count(); ++i)
        FList->Add(Strings(i));
}

void THistoryList::DrawItemRelay(QObject* Sender, QPainter* ACanvas, const QRect& ARect, bool Selected) {
    if (FOnAutoDrawItem)
        FOnAutoDrawItem(Sender, ACanvas, ARect, Selected);
}

void THistoryList::MeasureItemRelay(QObject* Sender, QPainter* ACanvas, int& Width, int& Height) {
    if (FOnAutoMeasureItem)
        FOnAutoMeasureItem(Sender, ACanvas, Width, Height);
}

void THistoryList::HistoryItemClick(QObject* Sender) {
    auto* item = qobject_cast<QAction*>(Sender);
    if (!item)
        return;
    // Qt toggles a checkable item on a click, so choosing the marked one again would otherwise
    // remove its mark.
    SetItemChecked(item, true);
    // The caption carries a hexadecimal number counted from 1: "A notes" gives 10, which is entry
    // 9.
    const int n = HistoryItemNumber(item->text());
    if (n <= 0)
        return;
    // The text handler takes precedence over the index handler. Both get the first menu as sender,
    // even for a click in the second.
    if (FOnAutoItemClick) {
        // A stale item of a menu out of step with the entries names no entry.
        if (n - 1 < Count())
            FOnAutoItemClick(FMenu, Strings(n - 1));
    } else if (FOnAutoItemClickIndex) {
        FOnAutoItemClickIndex(FMenu, n - 1);
    }
}

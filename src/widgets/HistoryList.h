#pragma once

#include "ini/IniFile.h"
#include "widgets/HistoryText.h"
#include "widgets/MenuItems.h"
#include "widgets/StringList.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <utility>
#include <vector>

#include <QMenu>

using TListMenuEvent = std::function<void(QObject* Sender, const QString& MenuText)>;
using TListMenuEventIndex = std::function<void(QObject* Sender, int Index)>;

// Recently used texts, the most recent first, at most MaxLen of them. Stores itself in one
// section of a settings file (keys History0, History1, ...), can show its entries as numbered
// items under a menu, copy those items into a second menu and append its entries to a string list.
// The menu and the string list follow the entries only through AddString, AddStringObject and RemString.
class THistoryList : public QObject, public TStringList {
    Q_OBJECT
public:
    THistoryList();
    ~THistoryList() override;

    void AddString(const QString& s);
    void AddStringObject(const QString& s, QObject* AObject);

    // Not called by the program; kept as part of the history list's interface.
    void RemString(const QString& s);
    void ClearAll();
    // Checks the menu item of the entry equal to s; whether s is in the list.
    bool SelectMenuItem(const QString& s);

    void SaveToIni(TCustomIniFile& IniFile, const QString& IniSection, bool Erase);
    // Reads the whole file, writes the section into it and writes the file back, also when a step
    // fails. While a settings session over the file is open, the section goes into its document.
    // What was put on top and removed since the list was read is made again on the section as the
    // file has it then, so another run's entries stay (see SectionWriter).
    void SaveToIni(const QString& IniName, const QString& IniSection, bool Erase);
    void LoadFromIni(const TCustomIniFile& IniFile, const QString& IniSection);
    // From the open settings session's document of the file, else from the file.
    void LoadFromIni(const QString& IniName, const QString& IniSection);
    // Takes the entries as those of the section as read (for a section the file does
    // not have yet), so that what is added from now on is merged with it at the next save.
    void MarkRead(const QString& IniName, const QString& IniSection);
    // Not called by the program; kept as part of the history list's interface.
    void AssignList(const TStrings& AList);

    // Not called by the program; kept as part of the history list's menu mirroring.
    // Every generated menu item calls this when it is clicked.
    virtual void HistoryItemClick(QObject* Sender);

    int MaxLen() const { return FMaxLen; }
    void setMaxLen(int value);

    // Not called by the program; kept as part of the history list's menu mirroring.
    QMenu* Menu() const { return FMenu; }
    void setMenu(QMenu* value);
    QMenu* Menu2() const { return FMenu2; }
    void setMenu2(QMenu* value) { FMenu2 = value; }
    TStrings* StrList() const { return FList; }
    void setStrList(TStrings* value);

    // Not called by the program; kept as part of the history list's menu mirroring.
    TListMenuEvent OnAutoItemClick() const { return FOnAutoItemClick; }
    void setOnAutoItemClick(TListMenuEvent value) { FOnAutoItemClick = std::move(value); }
    TListMenuEventIndex OnAutoItemClickIndex() const { return FOnAutoItemClickIndex; }
    void setOnAutoItemClickIndex(TListMenuEventIndex value) { FOnAutoItemClickIndex = std::move(value); }
    TMenuDrawItemEvent OnAutoDrawItem() const { return FOnAutoDrawItem; }
    void setOnAutoDrawItem(TMenuDrawItemEvent value) { FOnAutoDrawItem = std::move(value); }
    TMenuMeasureItemEvent OnAutoMeasureItem() const { return FOnAutoMeasureItem; }
    void setOnAutoMeasureItem(TMenuMeasureItemEvent value) { FOnAutoMeasureItem = std::move(value); }

    // Not called by the program; kept as part of the history list's menu mirroring.
    bool ShowHotKeys() const { return FShowHotKeys; }
    void setShowHotKeys(bool value);
    bool RadioMenu() const { return FRadioMenu; }
    void setRadioMenu(bool value);

protected:
    void ClearMenu();
    void BuildMenu();
    void RebuildMenu();
    void ClearStrList();
    void FillStrList();
    void DrawItemRelay(QObject* Sender, QPainter* ACanvas, const QRect& ARect, bool Selected);
    void MeasureItemRelay(QObject* Sender, QPainter* ACanvas, int& Width, int& Height);

    int FMaxLen = 15;

private:
    void PutOnTop(const QString& s, QObject* object);
    std::function<void(TMemIniFile&)> SectionWriter(const QString& iniName, const QString& section, bool erase) const;
    void Refresh();
    QAction* NewHistoryItem(int position);
    void BuildMenu2();

    QPointer<QMenu> FMenu;
    QPointer<QMenu> FMenu2;
    TStrings* FList = nullptr;
    int SeparatorCount = 0;
    int ListSizeBefore = 0;
    int MenuSizeBefore = 0;
    TListMenuEvent FOnAutoItemClick;
    TListMenuEventIndex FOnAutoItemClickIndex;
    TMenuDrawItemEvent FOnAutoDrawItem;
    TMenuMeasureItemEvent FOnAutoMeasureItem;
    bool FShowHotKeys = true;
    bool FRadioMenu = false;
    QString FCheckedItem;
    std::pair<QString, QString> FReadFrom; // the file and section of FRead
    TStringList FRead;                     // the entries as read
    std::vector<HistoryEdit> FEdits;       // what AddString and RemString did since
};

#pragma once

#include "ini/IniFile.h"
#include "widgets/HistoryList.h"
#include "widgets/StringList.h"

#include <QComboBox>
#include <QString>
#include <memory>

enum TComboBoxStyle {
    csDropDown, // edit field with a button that opens the list
    csSimple    // the edit field alone, no button and no popup
};

// Editable drop-down field whose list offers the texts recently entered in it. When the focus
// leaves it for another control, its text goes to the top of its history. Bound to a settings
// file and section, it loads its history from there and writes it back when destroyed.
class THistoryCombo : public QComboBox {
    Q_OBJECT
public:
    explicit THistoryCombo(QWidget* parent = nullptr);
    using QComboBox::setStyle;
    ~THistoryCombo() override;

    // Takes only 1 to 100; the drop-down entries follow at the next UpdateList.
    void setMaxItems(int value);
    // Loads the history when the file exists, and binds the field to the file and section; a load
    // that fails leaves the field unbound and passes on.
    void LoadFromIni(const QString& iniName, const QString& iniSection);
    // Copies the history into the drop-down entries, keeping the edit text, and sets the style.
    void UpdateList();
    void setStyle(TComboBoxStyle value);

    // Not called by the program; kept as part of the history field's interface.
    int MaxItems() const;
    // Loads from an open document; the binding does not change.
    void LoadFromIni(const TCustomIniFile& iniFile, const QString& iniSection);
    // Writes into an open document; writing its file is left to its owner.
    void SaveToIni(TCustomIniFile& iniFile, const QString& iniSection, bool erase);
    QString IniFileName() const;
    void setIniFileName(const QString& value) { FIniFileName = value; }
    QString IniSection() const;
    void setIniSection(const QString& value) { FIniSection = value; }
    THistoryList* HistoryList() const;
    // Takes ownership of the list and frees the one held before; a null list is not taken.
    void setHistoryList(THistoryList* value);

    // Not called by the program; kept as part of the history field's interface.
    bool AutoUpdate() const { return FAutoUpdate; }
    void setAutoUpdate(bool value) { FAutoUpdate = value; }
    bool EraseSection() const { return FEraseSection; }
    void setEraseSection(bool value) { FEraseSection = value; }
    bool Modified() const { return FModified; }
    void setModified(bool value) { FModified = value; }
    bool ReadOnly() const { return FReadOnly; }
    // Shows the field without a drop-down button; the text stays editable.
    void setReadOnly(bool value);
    TComboBoxStyle Style() const { return FStyle; }

    // Not called by the program; kept as part of the history field's interface.
    void AssignList(const TStrings& AList);
    // To call once the properties are set: loads the history when the field is bound; a load that
    // fails unbinds the field and passes on.
    void Loaded();
    void AddItem(const QString& s);
    void AddItemObject(const QString& s, QObject* AObject);
    void DeleteItem(const QString& s);
    // Position of the first history entry that begins with AText (case ignored), or -1.
    int FindItem(const QString& AText) const;

    void showPopup() override;

    // While one lives, a field that loses the focus is not left, and adds nothing to its history:
    // for a page that a key switches, whose fields the focus passes on its way to the next page.
    class TPageSwitch {
    public:
        TPageSwitch();
        ~TPageSwitch();
        TPageSwitch(const TPageSwitch&) = delete;
        TPageSwitch& operator=(const TPageSwitch&) = delete;
    };

protected:
    QString FIniFileName;
    QString FIniSection;
    std::unique_ptr<THistoryList> FHistoryList;
    bool FEraseSection = false;

private:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool IsBound() const;
    void Unbind();
    void SaveHistoryOnDestruction();
    void RefreshEditGeometry();
    bool StaysInField(Qt::FocusReason reason) const;

    QString FSaveText;
    bool FReadOnly = false;
    bool FModified = false;
    bool FAutoUpdate = true;
    TComboBoxStyle FStyle = csDropDown;
    bool FFocusInside = false; // entered and not left for another control yet
    bool FDestroying = false;
};

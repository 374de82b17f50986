#include "widgets/HistoryCombo.h"

#include "util/ErrorReport.h"
#include "widgets/SimpleComboStyle.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLineEdit>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QStyleFactory>

namespace {

int PageSwitches = 0; // the TPageSwitch scopes open; only the window's thread uses them

} // namespace

THistoryCombo::TPageSwitch::TPageSwitch() {
    ++PageSwitches;
}

THistoryCombo::TPageSwitch::~TPageSwitch() {
    --PageSwitches;
}

THistoryCombo::THistoryCombo(QWidget* parent) : QComboBox(parent), FHistoryList(std::make_unique<THistoryList>()) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // Completion must never change the letter case the user typed.
    if (completer())
        completer()->setCaseSensitivity(Qt::CaseSensitive);
    auto* look = new TSimpleComboStyle(QStyleFactory::create(QApplication::style()->name()),
                                       [this] { return FStyle == csSimple; });
    look->setParent(this);
    QComboBox::setStyle(look);
}

THistoryCombo::~THistoryCombo() {
    FDestroying = true;
    if (IsBound())
        SaveHistoryOnDestruction();
    FHistoryList.reset();
}

void THistoryCombo::SaveHistoryOnDestruction() {
    // The program's end must go on whatever the file does.
    RunReported([this] { FHistoryList->SaveToIni(FIniFileName, FIniSection, FEraseSection); });
}

bool THistoryCombo::IsBound() const {
    return !FIniFileName.isEmpty() && !FIniSection.isEmpty();
}

int THistoryCombo::MaxItems() const {
    return FHistoryList->MaxLen();
}

void THistoryCombo::setMaxItems(int value) {
    FHistoryList->setMaxLen(value);
}

QString THistoryCombo::IniFileName() const {
    return FIniFileName;
}

QString THistoryCombo::IniSection() const {
    return FIniSection;
}

THistoryList* THistoryCombo::HistoryList() const {
    return FHistoryList.get();
}

void THistoryCombo::setHistoryList(THistoryList* value) {
    if (value && value != FHistoryList.get())
        FHistoryList.reset(value);
}

void THistoryCombo::setReadOnly(bool value) {
    if (value == FReadOnly)
        return;
    FReadOnly = value;
    UpdateList();
}

void THistoryCombo::setStyle(TComboBoxStyle value) {
    if (value == FStyle)
        return;
    FStyle = value;
    if (FStyle == csSimple)
        hidePopup();
    RefreshEditGeometry();
}

void THistoryCombo::RefreshEditGeometry() {
    // The base places its edit field on resizing only.
    QResizeEvent resize(size(), size());
    QComboBox::resizeEvent(&resize);
    update();
}

void THistoryCombo::showPopup() {
    if (FStyle == csSimple)
        return;
    QComboBox::showPopup();
}

void THistoryCombo::LoadFromIni(const QString& iniName, const QString& iniSection) {
    // Bound only once the history is in: a field whose load failed would write its empty or
    // newly typed history over the section at the end.
    Unbind();
    if (QFileInfo(iniName).isFile() && !iniSection.isEmpty()) {
        FHistoryList->LoadFromIni(iniName, iniSection);
        UpdateList();
    } else if (FHistoryList->Count() == 0) {
        FHistoryList->MarkRead(iniName, iniSection); // what the field adds joins what another run writes
    }
    FIniFileName = iniName;
    FIniSection = iniSection;
}

void THistoryCombo::Unbind() {
    FIniFileName.clear();
    FIniSection.clear();
}

void THistoryCombo::LoadFromIni(const TCustomIniFile& iniFile, const QString& iniSection) {
    FHistoryList->LoadFromIni(iniFile, iniSection);
    UpdateList();
}

void THistoryCombo::SaveToIni(TCustomIniFile& iniFile, const QString& iniSection, bool erase) {
    FHistoryList->SaveToIni(iniFile, iniSection, erase);
}

void THistoryCombo::AssignList(const TStrings& AList) {
    FHistoryList->AssignList(AList);
    UpdateList();
}

void THistoryCombo::Loaded() {
    if (!IsBound())
        return;
    try {
        FHistoryList->LoadFromIni(FIniFileName, FIniSection);
    } catch (...) {
        Unbind(); // as for LoadFromIni: no history, so nothing to write over the section
        throw;
    }
    UpdateList();
}

void THistoryCombo::UpdateList() {
    // The entries are replaced under the user's text: it stays exactly as it was.
    const QString text = currentText();
    const int cursor = lineEdit()->cursorPosition();
    {
        const QSignalBlocker blocker(this);
        clear();
        for (int i = 0; i < FHistoryList->Count(); ++i)
            addItem(FHistoryList->Strings(i), QVariant::fromValue(FHistoryList->Objects(i)));
        setCurrentIndex(findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive));
        setEditText(text);
        lineEdit()->setCursorPosition(cursor);
    }
    setStyle(FHistoryList->Count() == 0 || FReadOnly ? csSimple : csDropDown);
}

void THistoryCombo::AddItem(const QString& s) {
    FHistoryList->AddString(s);
    UpdateList();
}

void THistoryCombo::AddItemObject(const QString& s, QObject* AObject) {
    FHistoryList->AddStringObject(s, AObject);
    UpdateList();
}

void THistoryCombo::DeleteItem(const QString& s) {
    FHistoryList->RemString(s);
    UpdateList();
}

int THistoryCombo::FindItem(const QString& AText) const {
    for (int i = 0; i < FHistoryList->Count(); ++i)
        if (StartsTextLocale(FHistoryList->Strings(i), AText))
            return i;
    return -1;
}

void THistoryCombo::focusInEvent(QFocusEvent* event) {
    QComboBox::focusInEvent(event);
    if (FDestroying || FFocusInside)
        return; // back from the field's own popup or from another window: the field was never left
    FFocusInside = true;
    if (!FModified)
        FSaveText = currentText();
}

void THistoryCombo::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    if (FDestroying || !FFocusInside || StaysInField(event->reason()))
        return;
    FFocusInside = false;
    if (PageSwitches > 0)
        return;
    const QString text = currentText();
    FModified = !SameTextLocale(text, FSaveText);
    if (FAutoUpdate) {
        FHistoryList->AddString(text);
        UpdateList();
    }
}

bool THistoryCombo::StaysInField(Qt::FocusReason reason) const {
    // Focus that goes away with the whole window (another program, a modal box), into the field's
    // own popup or into another window of the program does not leave the field: a dialog that
    // opens may take the focus before the window has lost it.
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
        return true;
    const QWidget* now = QApplication::focusWidget();
    return now && now->window() != window();
}

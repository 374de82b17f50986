// Placeholder: a plain editable combo box.
#include "widgets/HListBox.h"

THistoryCombo::THistoryCombo(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    // Enter leaves the typed text in the edit field without making it an entry of the list.
    setInsertPolicy(QComboBox::NoInsert);
}
THistoryCombo::~THistoryCombo() = default;
int THistoryCombo::MaxItems() const {
    return 15;
}
void THistoryCombo::setMaxItems(int) {}
void THistoryCombo::LoadFromIni(const QString&, const QString&) {}
QString THistoryCombo::IniFileName() const {
    return QString();
}
QString THistoryCombo::IniSection() const {
    return QString();
}
// This field keeps no list object, so callers must test for null first.
THistoryList* THistoryCombo::HistoryList() const {
    return nullptr;
}

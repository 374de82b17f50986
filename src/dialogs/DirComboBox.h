#pragma once

#include <QComboBox>
#include <QStringList>

// The directory field: an editable drop-down that turns into a plain text field without a
// drop-down button while its list is empty.
class TDirComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TDirComboBox(QWidget* parent = nullptr);

    // Replaces the list and keeps the text.
    void SetItems(const QStringList& items);
    // Not called by the program; kept as part of the directory field's interface.
    bool HasDropDownButton() const { return !FSimple; }

    void showPopup() override;
    void hidePopup() override;

signals:
    void CloseUp();

private:
    void SetSimple(bool simple);

    bool FSimple = false;
};

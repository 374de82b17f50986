#pragma once

#include <QComboBox>
#include <QString>

class THistoryList;

// Editable drop-down field whose list offers the texts recently entered in it. Bound to a settings
// file and section, it loads its history from there and writes it back when destroyed.
class THistoryCombo : public QComboBox {
    Q_OBJECT
public:
    explicit THistoryCombo(QWidget* parent = nullptr);
    ~THistoryCombo() override;

    int MaxItems() const;
    void setMaxItems(int value);
    // Binds the field to the file and section, and loads the history when the file exists.
    void LoadFromIni(const QString& iniName, const QString& iniSection);
    QString IniFileName() const;
    QString IniSection() const;
    THistoryList* HistoryList() const;
};

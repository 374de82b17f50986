#pragma once

#include "main/MainSettings.h"

#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class THistoryCombo;
class TSettingsSession;
class TShellDirDialog;

// The program's one directory dialog, created hidden at start-up; the Browse button uses it.
extern TShellDirDialog* ShellDirDialog;

// Presses the script page's Browse button while that page shows.
inline constexpr QKeyCombination BrowseShortcut = Qt::ALT | Qt::Key_B;

// The main window: the coding page, the script page and the manual, with the information and
// end buttons below. Creation reads the settings; destruction writes them.
class THauptForm : public QWidget {
    Q_OBJECT
public:
    explicit THauptForm(QWidget* parent = nullptr);
    ~THauptForm() override;

    QString ProgVersName, ProgVersDate, ProgVers;
    QString AppPath, UserPath, IniName;

    // The about box's three lines, CR LF between them.
    QString AboutText() const;

    QTabWidget* pcMain;
    QWidget* tsCode;
    QWidget* tsScript;
    QWidget* tsHelp;
    QPushButton* btInfo;
    QPushButton* btEnde;

    // Coding page.
    QLabel* Label1;
    THistoryCombo* hcBaseMail;
    QTabWidget* pcHinweis;
    QWidget* tsText;
    QWidget* tsImage;
    THistoryCombo* hcHinweis;
    QLabel* Label3;
    THistoryCombo* hcImage;
    QLabel* Label4;
    QSpinBox* udWidth; // the spin box's own line edit is edWidth
    QLineEdit* edWidth;
    QLabel* Label5;
    QSpinBox* udHeight;
    QLineEdit* edHeight;
    QLabel* Label2;
    THistoryCombo* hcName;
    QPushButton* btCopy;

    // Script page.
    QLabel* Label6;
    THistoryCombo* hcDir;
    QToolButton* btDir;
    QPushButton* btnWSkript;
    QRadioButton* rbScriptShort;
    QRadioButton* rbScriptLong;
    QPushButton* btCopyScript;

    // Manual page.
    QPlainTextEdit* meHelp;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void FormCreate();
    void FormDestroy();
    void btCopyClick();
    void btEndeClick();
    void btInfoClick();
    void btDirClick();
    void btnWSkriptClick();
    void btCopyScriptClick();

private:
    void CreateControls();
    void CreateCodePage();
    void CreateScriptPage();
    void CreateHelpPage();
    void SetTabOrder();
    void ConnectHandlers();
    void FitLabels();
    void ReadSettings();
    void BindHistories();
    void WriteSettings();
    MainSettings CurrentSettings() const;

    // The run's one document of the settings file, shared by the window and its history fields.
    std::unique_ptr<TSettingsSession> FSettings;
    // The inputs as the window showed them once read from the file; what the run changed is told by them.
    std::optional<MainSettings> FReadSettings;
};

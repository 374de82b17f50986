#pragma once

#include <QDialog>
#include <QPersistentModelIndex>
#include <QString>
#include <QStringList>

#include "widgets/StringList.h"

class QAction;
class QButtonGroup;
class QCheckBox;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
class QToolButton;
class TDirComboBox;
class TMemIniFile;
class TSettingsStore;
class TShellListView;
class TShellTreeView;

// The program's own directory dialog: a folder tree with root buttons, an optional file pane,
// a directory field with history and a free-space line.
class TShellDirDialog : public QDialog {
    Q_OBJECT
public:
    explicit TShellDirDialog(QWidget* parent = nullptr);
    ~TShellDirDialog() override;

    // Shows the dialog modally; true when closed with OK, then dir holds the chosen directory
    // with one trailing delimiter. On Cancel dir is left unchanged.
    bool Execute(const QString& title, bool hidden, bool fileView, bool zipAsFiles, const QString& homeDir,
                 QString& dir);
    // Not called by the program; kept as part of the dialog's interface.
    void LoadFromIni(const QString& iniName, const QString& section);
    // Not called by the program; kept as part of the dialog's interface.
    void ResetPosition();

    void GotoDirectory(const QString& directory);
    void AddToHistory(const QString& directory);
    void RemoveFromHistory(const QString& directory);
    void SetFileView(bool on);
    // Writes the section that LoadFromIni bound; the program binds none, so it never writes.
    void SaveToIni();
    // Not called by the program; kept as part of the dialog's interface.
    QStringList History() const { return DirList.Texts(); }

    // Controls, named as the window declares them.
    QWidget* PanelLeft = nullptr;
    QFrame* panRoot = nullptr;
    QToolButton* spbDesktop = nullptr;
    QToolButton* spbMyFiles = nullptr;
    QToolButton* spbComputer = nullptr;
    QToolButton* spbNetwork = nullptr;
    TShellTreeView* ShellTreeView = nullptr;
    QWidget* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QCheckBox* cbxFiles = nullptr;
    QToolButton* spbHome = nullptr;
    QToolButton* spbUp = nullptr;
    QToolButton* spbNew = nullptr;
    TDirComboBox* cbxSelectedDir = nullptr;
    QLabel* laVolHint = nullptr;
    QPushButton* btbOK = nullptr;
    QPushButton* btbCancel = nullptr;
    QSplitter* Splitter = nullptr;
    QWidget* PanelRight = nullptr;
    TShellListView* ShellListView = nullptr;
    QMenu* PopupMenu = nullptr;
    QAction* itmCreate = nullptr;
    QAction* itmDelete = nullptr;
    QAction* itmRename = nullptr;
    QAction* N1 = nullptr;
    QAction* itmUpdate = nullptr;
    QAction* cancel1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void done(int result) override;

private slots:
    void FormCreate();
    void FormShow();
    void FormActivate();
    void FormResize();
    void FormDestroy();
    void FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void btbOKClick();
    void spbDesktopClick();
    void spbMyFilesClick();
    void spbComputerClick();
    void spbNetworkClick();
    void spbUpClick();
    void spbHomeClick();
    void cbxFilesClick();
    void cbxSelectedDirChange(bool typed);
    void cbxSelectedDirCloseUp();
    void ShellTreeViewChange();
    void spbNewClick();
    void itmDeleteClick();
    void itmRenameClick();
    void itmUpdateClick();
    void PopupMenuPopup();

private:
    void CreateControls();
    QWidget* CreateLeftPanel();
    QFrame* CreateRootPanel();
    QWidget* CreateBottomPanel();
    QWidget* CreateRightPanel();
    void CreatePopupMenu();
    void ConnectHandlers();
    void RenameFolder(const QPersistentModelIndex& node, const QString& name);
    void RenameFile(const QPersistentModelIndex& entry, const QString& name);
    bool RenameOnDisk(const QString& path, const QString& name);
    void SetDown(QToolButton* button);
    void SetRoot(const QString& root, QToolButton* button);
    void SetFieldText(const QString& text);
    QString FieldText() const;
    void ShowFreeSpace(const QString& directory);
    void Centre();
    void ResizeClientWidth(int width);
    void SelectFieldFolder();
    int FileColumnRoom() const;
    bool IsOwnBox(const QWidget* widget) const;
    void ActivateIfDue();
    void RememberPaneWidths();
    void ApplyPaneWidths();
    int MaxClientWidth() const;
    void LoadSection(const TMemIniFile& ini, const QString& section);
    void SaveSection(TSettingsStore& ini);

    QString FDefaultDir;
    QString FIniName;
    QString FIniSection;
    TStringList DirList;
    QButtonGroup* FRootGroup = nullptr;
    bool FTyping = false;
    bool FActivated = false;   // since the window was last shown
    bool FOwnBoxShown = false; // a box of the program's own opened since the last activation
    // Widths of the tree pane and the file pane, kept while they cannot be measured (window or
    // file pane hidden).
    int FDirWidth = 408;
    int FFileWidth = 390;
};

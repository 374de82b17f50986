#include "dialogs/ShellDirDlg.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include "dialogs/DialogsText.h"
#include "dialogs/DirComboBox.h"
#include "dialogs/MsgDialogs.h"
#include "dialogs/RenameDelegate.h"
#include "dialogs/ShellFolders.h"
#include "dialogs/ShellListView.h"
#include "dialogs/ShellTreeView.h"
#include "i18n/Translation.h"
#include "i18n/WidgetTranslation.h"
#include "ini/IniFile.h"
#include "util/ErrorReport.h"
#include "util/Errors.h"
#include "util/PathUtils.h"
#include "util/ScreenUtils.h"
#include "util/StringUtils.h"
#include "util/WinShell.h"
#include "widgets/HistoryText.h"

namespace {

constexpr int WorkAreaMargin = 20; // what KeepFormInWorkArea leaves beside a window it moves

bool IsEnterKey(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// An editor that an item view opened in place (a rename in the file list or the tree): Enter
// there ends the edit only.
bool IsInPlaceEditor(const QWidget* focus) {
    // An in-place editor is a child of the view's viewport. Each ancestor is tested too, because
    // the focus may sit on a part inside a compound editor. A null focus gives false.
    for (const QWidget* w = focus; w && !w->isWindow(); w = w->parentWidget()) {
        const QWidget* parent = w->parentWidget();
        const auto* view = parent ? qobject_cast<const QAbstractItemView*>(parent->parentWidget()) : nullptr;
        if (view && parent == view->viewport())
            return true;
    }
    return false;
}

// Whether the folder lies in the tree below (or is) its top folder.
bool IsInFolderTree(const QString& folder, const QString& top) {
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString root = QDir::cleanPath(top);
    // The added slash keeps C:/Data2 from counting as a folder below C:/Data; a root such as C:/
    // has it already.
    return path == root || path.startsWith(root.endsWith(u'/') ? root : root + u'/');
}

// Marks the field as the origin of a navigation for as long as it runs.
class TTypingGuard {
public:
    explicit TTypingGuard(bool& flag, bool on) : FFlag(flag), FOld(flag) { FFlag = on; }
    // Puts back the former value rather than false, so nested guards work, also when the
    // navigation throws.
    ~TTypingGuard() { FFlag = FOld; }

private:
    bool& FFlag;
    bool FOld;
};

} // namespace

TShellDirDialog::TShellDirDialog(QWidget* parent) : QDialog(parent) {
    CreateControls();
    ConnectHandlers();
    FormCreate();
}

TShellDirDialog::~TShellDirDialog() {
    // Saving has to happen in the destructor's body, while the members it reads still exist.
    FormDestroy();
}

void TShellDirDialog::FormCreate() {
    TranslateWidgetTree(this, DialogsDomain);
    FIniName.clear();
    FIniSection.clear();
    FDefaultDir.clear();
    DirList.Clear();
    cbxSelectedDir->setMaxVisibleItems(15);
    Centre();
}

void TShellDirDialog::FormDestroy() {
    // Told like the history fields tell a failed save at the end; the program goes on ending.
    RunReported([this] { SaveToIni(); });
}

void TShellDirDialog::ConnectHandlers() {
    connect(btbOK, &QPushButton::clicked, this, &TShellDirDialog::btbOKClick);
    connect(btbCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(spbDesktop, &QToolButton::clicked, this, &TShellDirDialog::spbDesktopClick);
    connect(spbMyFiles, &QToolButton::clicked, this, &TShellDirDialog::spbMyFilesClick);
    connect(spbComputer, &QToolButton::clicked, this, &TShellDirDialog::spbComputerClick);
    connect(spbNetwork, &QToolButton::clicked, this, &TShellDirDialog::spbNetworkClick);
    connect(spbUp, &QToolButton::clicked, this, &TShellDirDialog::spbUpClick);
    connect(spbHome, &QToolButton::clicked, this, &TShellDirDialog::spbHomeClick);
    connect(spbNew, &QToolButton::clicked, this, &TShellDirDialog::spbNewClick);
    connect(cbxFiles, &QCheckBox::clicked, this, &TShellDirDialog::cbxFilesClick);
    connect(cbxSelectedDir->lineEdit(), &QLineEdit::textEdited, this, [this] { cbxSelectedDirChange(true); });
    connect(cbxSelectedDir, &QComboBox::activated, this, [this] { cbxSelectedDirChange(false); });
    connect(cbxSelectedDir, &TDirComboBox::CloseUp, this, &TShellDirDialog::cbxSelectedDirCloseUp);
    connect(ShellTreeView, &TShellTreeView::Change, this, &TShellDirDialog::ShellTreeViewChange);
    connect(ShellTreeView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu->popup(ShellTreeView->viewport()->mapToGlobal(pos)); });
    connect(PopupMenu, &QMenu::aboutToShow, this, &TShellDirDialog::PopupMenuPopup);
    connect(itmCreate, &QAction::triggered, this, &TShellDirDialog::spbNewClick);
    connect(itmDelete, &QAction::triggered, this, &TShellDirDialog::itmDeleteClick);
    connect(itmRename, &QAction::triggered, this, &TShellDirDialog::itmRenameClick);
    ShellTreeView->setItemDelegate(new TRenameDelegate(
        this, [this](const QPersistentModelIndex& node, const QString& name) { RenameFolder(node, name); }));
    ShellListView->setItemDelegate(new TRenameDelegate(
        this, [this](const QPersistentModelIndex& entry, const QString& name) { RenameFile(entry, name); }));
    connect(itmUpdate, &QAction::triggered, this, &TShellDirDialog::itmUpdateClick);
    connect(Splitter, &QSplitter::splitterMoved, this, &TShellDirDialog::FormResize);
    // The list gets its columns anew whenever it is given a folder model.
    connect(ShellListView->header(), &QHeaderView::sectionCountChanged, this, &TShellDirDialog::FormResize);
}

// The caller's dir is changed only on acceptance and then ends with a delimiter. An empty dir
// starts at homeDir, see GotoDirectory.
bool TShellDirDialog::Execute(const QString& title, bool hidden, bool fileView, bool zipAsFiles, const QString& homeDir,
                              QString& dir) {
    setWindowTitle(title);
    FDefaultDir = homeDir;
    const TShellObjectTypes hiddenKinds = hidden ? otHidden | otHiddenSystem : 0;
    ShellTreeView->SetObjectTypes(otFolders | hiddenKinds);
    // The two opposite flags put zip archives either in the tree or in the file list.
    ShellTreeView->SetShowZip(!zipAsFiles);
    ShellListView->SetObjectTypes(otNonFolders | hiddenKinds);
    ShellListView->SetShowZip(zipAsFiles);
    GotoDirectory(dir);
    // ShellTreeViewChange ignores changes while the dialog is hidden, so the field and the volume
    // line are filled here.
    SetFieldText(ShellTreeView->Path());
    ShowFreeSpace(FieldText());
    cbxFiles->setVisible(fileView);
    // The box may still be ticked from an earlier call; without fileView the pane stays closed all
    // the same.
    SetFileView(fileView && cbxFiles->isChecked());
    const bool ok = exec() == QDialog::Accepted;
    if (ok)
        dir = DirectoryWithDelimiter(FieldText());
    return ok;
}

// An empty directory stands for the default one, and if that is empty too, the tree shows the
// desktop root with nothing selected. A directory that does not exist is replaced by the personal
// folder or, failing that, by the current directory, both looked up under RootMyComputer. The
// matching root button is pressed along the way.
void TShellDirDialog::GotoDirectory(const QString& directory) {
    QString d = directory.isEmpty() ? FDefaultDir : directory;
    if (d.isEmpty()) {
        SetRoot(RootDesktop, spbDesktop);
    } else {
        SetDown(spbComputer);
        QString root = RootMyComputer;
        if (!DirectoryExists(d)) {
            d = SpecialFolderPath(CSIDL_PERSONAL);
            if (!DirectoryExists(d))
                d = QDir::currentPath();
        } else if (IsNetworkPath(d)) {
            root = RootNetwork;
            SetDown(spbNetwork);
        }
        ShellTreeView->SetRoot(root);
    }
    // No pause: the tree selects the directory at once and reads the folders around it meanwhile.
    if (!d.isEmpty())
        ShellTreeView->SetPath(d);
    else
        ShellTreeView->ClearSelection();
    if (ShellTreeView->Selected().isValid())
        ShellTreeView->ExpandSelected();
}

void TShellDirDialog::AddToHistory(const QString& directory) {
    if (directory.isEmpty())
        return;
    AddToHistoryList(DirList, directory, DirHistoryMax);
    cbxSelectedDir->SetItems(DirList.Texts());
}

void TShellDirDialog::RemoveFromHistory(const QString& directory) {
    RemoveFromHistoryList(DirList, directory);
    cbxSelectedDir->SetItems(DirList.Texts());
    // In an editable combo box this also writes the first entry into the field. It does not emit
    // activated, so the tree stays where it is.
    if (DirList.Count() > 0)
        cbxSelectedDir->setCurrentIndex(0);
}

void TShellDirDialog::SetFileView(bool on) {
    RememberPaneWidths();
    PanelRight->setVisible(on);
    // The window takes its new width before anything else can fail.
    ApplyPaneWidths();
    if (isVisible())
        KeepFormInWorkArea(this);
    ShellTreeView->SetListView(on ? ShellListView : nullptr);
    if (on)
        SelectFieldFolder();
    SetFieldText(ShellTreeView->Path());
    ShowFreeSpace(FieldText());
    btbOK->setEnabled(DirectoryExists(FieldText()));
}

// A folder outside the tree's current root (the field may still name one after a root button)
// is left unselected.
void TShellDirDialog::SelectFieldFolder() {
    const QString folder = FieldText();
    if (DirectoryExists(folder) && IsInFolderTree(folder, ShellTreeView->TopPath()))
        ShellTreeView->SetPath(folder);
}

void TShellDirDialog::RememberPaneWidths() {
    // Before the first showing the panes have no settled sizes, so the stored widths are kept.
    // FFileWidth likewise survives while the file pane is closed and is used when it opens again.
    if (!isVisible())
        return;
    FDirWidth = PanelLeft->width();
    if (PanelRight->isVisible())
        FFileWidth = PanelRight->width();
}

// The window's client width follows the panes, so the tree pane keeps its width and the window
// grows or shrinks by the file pane.
// The window never grows past the screen's work area: the file pane takes what room is left.
void TShellDirDialog::ApplyPaneWidths() {
    const bool fileView = !PanelRight->isHidden();
    const int handle = Splitter->handleWidth();
    const int width = qMin(FDirWidth + (fileView ? handle + FFileWidth : 0), MaxClientWidth());
    ResizeClientWidth(width);
    Splitter->setSizes({FDirWidth, fileView ? qMax(1, width - FDirWidth - handle) : FFileWidth});
}

// The widest client area whose frame fits in the work area of the window's screen, with the
// margins that KeepFormInWorkArea leaves on either side.
int TShellDirDialog::MaxClientWidth() const {
    const QScreen* current = screen();
    if (!current)
        return QWIDGETSIZE_MAX;
    const int margins = 2 * ScaleForMonitor(WorkAreaMargin, current);
    // Until the window manager has framed the window its frame is not known, and counts as none.
    const int frame = qMax(0, frameGeometry().width() - width());
    return current->availableGeometry().width() - margins - frame;
}

void TShellDirDialog::ResizeClientWidth(int width) {
    resize(width, height());
    // Applies the new width to the children at once; otherwise the setSizes call in
    // ApplyPaneWidths would still divide the splitter's old width.
    if (layout())
        layout()->activate();
}

void TShellDirDialog::done(int result) {
    // Accepting and rejecting both pass through here. QDialog::done hides the dialog, after which
    // RememberPaneWidths would skip the reading.
    RememberPaneWidths();
    QDialog::done(result);
}

void TShellDirDialog::FormShow() {
    if (width() > MaxClientWidth())
        ApplyPaneWidths();
    KeepFormInWorkArea(this);
    spbHome->setVisible(!FDefaultDir.isEmpty());
    spbHome->setToolTip(Tr("Default: ") + FDefaultDir);
    cbxSelectedDir->SetItems(DirList.Texts());
    SelectFieldFolder();
}

void TShellDirDialog::FormActivate() {
    ShellTreeView->ScrollSelectedIntoView();
    ShellTreeView->setFocus();
}

void TShellDirDialog::FormResize() {
    if (isVisible() && cbxFiles->isChecked())
        ShellListView->SetColWidths(FitFileColumnChars(FileColumnChars(ShellListView->GetWidth()), FileColumnRoom()));
}

// The list's width in "X" widths less its frame and a vertical scroll bar, which comes and goes
// with the number of files.
int TShellDirDialog::FileColumnRoom() const {
    // The scroll bar's width is taken off even when none is shown, so the columns need not change
    // with the number of files. For a width of 420, a frame of 1, a bar of 17 and an X of 8
    // pixels, the room is 401 / 8 = 50.
    const int scrollBar =
        ShellListView->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ShellListView->verticalScrollBar());
    const int room = ShellListView->width() - 2 * ShellListView->frameWidth() - scrollBar;
    return room / qMax(1, ShellListView->fontMetrics().horizontalAdvance(QLatin1Char('X')));
}

void TShellDirDialog::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_F5 && (modifiers & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (ShellTreeView->Selected().isValid())
            ShellTreeView->Refresh();
    } else if (IsEnterKey(key)) {
        done(QDialog::Accepted);
    } else if (key == Qt::Key_F2 && modifiers == Qt::NoModifier && QApplication::focusWidget() == ShellTreeView) {
        itmRenameClick();
    }
}

void TShellDirDialog::btbOKClick() {
    AddToHistory(FieldText());
    accept();
}

void TShellDirDialog::spbDesktopClick() {
    SetRoot(RootDesktop, spbDesktop);
}

void TShellDirDialog::spbMyFilesClick() {
    SetRoot(RootPersonal, spbMyFiles);
}

void TShellDirDialog::spbComputerClick() {
    SetRoot(RootMyComputer, spbComputer);
}

void TShellDirDialog::spbNetworkClick() {
    SetRoot(RootNetwork, spbNetwork);
}

void TShellDirDialog::spbUpClick() {
    const QModelIndex selected = ShellTreeView->Selected();
    if (selected.isValid()) {
        const QModelIndex parent = ShellTreeView->ParentNode(selected);
        // Without a parent the selection is the top of the tree, so going up means changing to
        // RootMyComputer.
        if (!parent.isValid()) {
            SetRoot(RootMyComputer, spbComputer);
        } else if (!IsSameRoot(ShellTreeView->Root(), RootPersonal)) {
            // A parent at depth 0 is not selected; the button then leaves the selection alone.
            if (ShellTreeView->Depth(parent) > 0)
                ShellTreeView->SetPath(ShellTreeView->SelectedParentPath());
        } else {
            // The tree rooted at the personal folder cannot show what lies above it, so the parent
            // is looked up in the computer tree. Its path must be taken before SetRoot replaces
            // the tree's contents.
            const QString up = ParentDirectory(ShellTreeView->Path());
            SetRoot(RootMyComputer, spbComputer);
            ShellTreeView->SetPath(up);
        }
    }
    ShellTreeView->ScrollSelectedIntoView();
    ShellTreeView->setFocus();
}

void TShellDirDialog::spbHomeClick() {
    // Changing the current directory doubles as the test whether the default directory can be
    // reached. On failure it also leaves the history, and the tree is not moved.
    if (!QDir::setCurrent(FDefaultDir)) {
        ErrorBox(MessageLines({Tr("Directory not found:"), FDefaultDir + u'!'}));
        RemoveFromHistory(FDefaultDir);
    } else if (IsSameRoot(ShellTreeView->Root(), RootNetwork) || IsDriveRoot(FDefaultDir)) {
        ShellTreeView->SetRoot(FDefaultDir);
    } else {
        SetRoot(RootMyComputer, spbComputer);
        // The home directory is the current one all the same; a tree that cannot show it keeps
        // what it shows.
        ShellTreeView->TrySetPath(FDefaultDir);
        ShellTreeView->ScrollSelectedIntoView();
    }
    ShellTreeView->setFocus();
}

void TShellDirDialog::cbxFilesClick() {
    if (isVisible())
        SetFileView(cbxFiles->isChecked());
}

// The OK button is judged last, by the field. If the typed path does not exist, GotoDirectory
// moves the tree to a substitute folder, and ShellTreeViewChange may enable the button for that
// one; the final line disables it again.
void TShellDirDialog::cbxSelectedDirChange(bool typed) {
    {
        TTypingGuard guard(FTyping, typed);
        GotoDirectory(FieldText());
    }
    btbOK->setEnabled(DirectoryExists(FieldText()));
}

void TShellDirDialog::cbxSelectedDirCloseUp() {
    const int index = cbxSelectedDir->currentIndex();
    // The field can hold typed text that differs from the list's current item. Closing the list
    // must not navigate away from it then. The index is -1 when there is no current item.
    if (index >= 0 && cbxSelectedDir->itemText(index) == FieldText())
        GotoDirectory(cbxSelectedDir->itemText(index));
}

void TShellDirDialog::ShellTreeViewChange() {
    if (!isVisible())
        return;
    // Stays empty when nothing is selected, which clears the volume line.
    QString line;
    if (ShellTreeView->Selected().isValid()) {
        // Nodes that are not part of the file system can be selected but not accepted.
        btbOK->setEnabled(ShellTreeView->SelectedIsFileSystem());
        QString field = ShellTreeView->Path();
        const QString shortcut = FolderShortcutFile(field);
        // For a link the field and the free space refer to what ReadShellLink returns, not to the
        // link's place in the tree.
        if (ShellTreeView->SelectedIsLink() && QFileInfo::exists(shortcut))
            field = ReadShellLink(shortcut);
        // While the user types, the field keeps what was typed, and the line tells the volume of
        // the folder the tree went to.
        if (FTyping) {
            line = FreeSpaceText(ShellTreeView->Path());
        } else {
            SetFieldText(field);
            line = FreeSpaceText(field);
        }
    }
    laVolHint->setText(line);
    laVolHint->adjustSize();
}

void TShellDirDialog::SetDown(QToolButton* button) {
    // setChecked does not emit clicked, so GotoDirectory can press a button without running its
    // handler and changing the root a second time.
    button->setChecked(true);
}

void TShellDirDialog::SetRoot(const QString& root, QToolButton* button) {
    SetDown(button);
    ShellTreeView->SetRoot(root);
}

void TShellDirDialog::SetFieldText(const QString& text) {
    // Setting even the same text would move the cursor to the end and drop the selection and the
    // undo history.
    if (cbxSelectedDir->currentText() != text)
        cbxSelectedDir->setEditText(text);
}

QString TShellDirDialog::FieldText() const {
    return cbxSelectedDir->currentText();
}

void TShellDirDialog::ShowFreeSpace(const QString& directory) {
    laVolHint->setText(FreeSpaceText(directory));
    laVolHint->adjustSize();
}

void TShellDirDialog::Centre() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QSize area = screen->geometry().size();
    const QSize window = frameGeometry().size();
    // A 600 x 400 window on a 1920 x 1080 screen goes to 660, 340.
    move((area.width() - window.width()) / 2, (area.height() - window.height()) / 2);
}

void TShellDirDialog::ResetPosition() {
    move(50, 50);
}

bool TShellDirDialog::eventFilter(QObject* watched, QEvent* event) {
    // The filter sits on the application and also sees objects that are not widgets, for which the
    // cast below would be invalid.
    if (!watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::KeyPress) {
        QWidget* focus = QApplication::focusWidget();
        // Qt offers an unhandled key press to the parents in turn, and the filter sees it each
        // time. Taking it only at the focus widget handles it once; the dialog itself stands in
        // when nothing has the focus.
        const bool forUs = widget->window() == this && (widget == focus || (!focus && widget == this));
        auto* key = static_cast<QKeyEvent*>(event);
        if (forUs && !(IsEnterKey(key->key()) && IsInPlaceEditor(focus)))
            FormKeyDown(key->key(), key->modifiers());
    } else if (event->type() == QEvent::Show && IsOwnBox(widget)) {
        FOwnBoxShown = true;
    } else if (event->type() == QEvent::Hide && IsOwnBox(widget)) {
        // A box closed before the window manager activated it leaves the dialog active: no
        // activation follows then.
        QTimer::singleShot(0, this, &TShellDirDialog::ActivateIfDue);
    } else if (event->type() == QEvent::Resize && widget == ShellListView) {
        FormResize();
    }
    return false; // every key also reaches the focused control
}

// A box of the program's own over the dialog (message, selection, input), not a menu, drop-down
// list or tool tip.
bool TShellDirDialog::IsOwnBox(const QWidget* widget) const {
    if (widget == this || !widget->isWindow())
        return false;
    const Qt::WindowType type = widget->windowType();
    return type == Qt::Dialog || type == Qt::Window;
}

void TShellDirDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FActivated = false;
    FOwnBoxShown = false;
    // Installed only while the dialog is shown and removed in hideEvent. A repeated show event
    // does not add a second filter, because Qt moves an installed one instead.
    qApp->installEventFilter(this);
    FormShow();
}

void TShellDirDialog::hideEvent(QHideEvent* event) {
    qApp->removeEventFilter(this);
    QDialog::hideEvent(event);
}

void TShellDirDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // This event comes on losing the activation as well; ActivateIfDue sorts that out with
    // isActiveWindow.
    if (event->type() == QEvent::ActivationChange)
        ActivateIfDue();
}

// When the window opens and when one of the program's own boxes closed over it; coming back from
// another program must not move the focus.
void TShellDirDialog::ActivateIfDue() {
    // A call that comes while the window is still inactive leaves both flags alone, so the
    // ActivationChange that follows finds them and sets the focus.
    if (isActiveWindow() && isVisible() && (!FActivated || FOwnBoxShown)) {
        FActivated = true;
        FOwnBoxShown = false;
        FormActivate();
    }
}

void TShellDirDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FormResize();
}

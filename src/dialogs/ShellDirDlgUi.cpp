// The directory dialog's controls and their places.
#include "dialogs/ShellDirDlg.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

#include "dialogs/DirComboBox.h"
#include "dialogs/ShellListView.h"
#include "dialogs/ShellTreeView.h"
#include "resources/Resources.h"
#include "widgets/SvgPicture.h"

namespace {

// Panel width at which the literal positions in CreateBottomPanel hold as written; its placer
// shifts or scales them from here.
constexpr int DesignedPanelWidth = 408;
constexpr int ToolButtonPitch = 25; // from one of Home, Up and New to the next

// A panel that places its children itself whenever it is resized.
class TPlacingPanel : public QWidget {
public:
    using Placer = std::function<void(int width)>;
    explicit TPlacingPanel(QWidget* parent) : QWidget(parent) {}
    // Only stores the function. It first runs with the next resize event, so every child it moves
    // must exist by then.
    void SetPlacer(Placer placer) { FPlacer = std::move(placer); }

protected:
    void resizeEvent(QResizeEvent*) override {
        // A resize may come before SetPlacer, and calling an empty std::function throws.
        if (FPlacer)
            FPlacer(width());
    }

private:
    Placer FPlacer;
};

// The resources are set up before the path is looked up, so callers need no order of their own.
// The name "up" becomes ":/shelldirdlg/up.svg".
QIcon SvgIcon(const QString& name) {
    InitZandrelResources();
    return SvgPicture(QStringLiteral(":/shelldirdlg/%1.svg").arg(name));
}

// Only the top differs from button to button: each is 71 high and the callers step by 75, which
// leaves a gap of 4. The tag is read back in CreateRootPanel as the button's id in the group.
QToolButton* RootButton(QWidget* parent, const char* objectName, const QString& caption, const QString& picture,
                        int tag, int top) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setText(caption);
    button->setIcon(SvgIcon(picture));
    button->setIconSize(QSize(32, 32));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setCheckable(true);
    // A click leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->setProperty("tag", tag);
    button->setGeometry(2, top, 94, 71);
    return button;
}

// Sets the size but no position: the bottom panel's placer moves these buttons. An empty hint, as
// spbHome has, gives no tooltip.
QToolButton* PictureButton(QWidget* parent, const char* objectName, const QString& picture, const QString& hint,
                           int tag) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setIcon(SvgIcon(picture));
    button->setIconSize(QSize(16, 16));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(hint);
    button->setProperty("tag", tag);
    button->resize(21, 21);
    return button;
}

// A control anchored to the top only keeps its centre in proportion to the panel's width.
int ProportionalLeft(int designedLeft, int controlWidth, int width) {
    // Working with twice the centre keeps its half pixel until the division. For a left of 377 and
    // a control of 21, a width of 408 gives 775 * 408 / 816 = 387 and so 377 again; a width of 816
    // gives 775 and so 765.
    const int centre = (2 * designedLeft + controlWidth) * width / (2 * DesignedPanelWidth);
    return centre - controlWidth / 2;
}

} // namespace

// Both panels must be built before the tab order is set, as the tree, check box, combo box and
// buttons come from the left one and the file list from the right one.
void TShellDirDialog::CreateControls() {
    setObjectName(QStringLiteral("ShellDirDialog"));
    setWindowTitle(QStringLiteral("Select directory"));
    // CustomizeWindowHint drops the default title bar hints, so the window gets just those listed:
    // title, system menu and close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);
    QFont font(QStringLiteral("Tahoma"));
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans")});
    // Given in pixels like the fixed geometry of the controls, so the text keeps its fit whatever
    // the font resolution of the screen.
    font.setPixelSize(11);
    setFont(font);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Splitter = new QSplitter(Qt::Horizontal, this);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    Splitter->setHandleWidth(3);
    // Dragging the handle stops at a pane's minimum width instead of hiding the pane.
    Splitter->setChildrenCollapsible(false);
    layout->addWidget(Splitter);
    Splitter->addWidget(CreateLeftPanel());
    Splitter->addWidget(CreateRightPanel());
    // Width gained by enlarging the window goes to the tree's pane; the file list keeps its own.
    Splitter->setStretchFactor(0, 1);
    Splitter->setStretchFactor(1, 0);
    CreatePopupMenu();

    // Each call puts its second control right after its first, so the calls form one chain and
    // must stay in this order.
    setTabOrder(ShellTreeView, cbxFiles);
    setTabOrder(cbxFiles, cbxSelectedDir);
    setTabOrder(cbxSelectedDir, btbOK);
    setTabOrder(btbOK, btbCancel);
    setTabOrder(btbCancel, ShellListView);

    resize(801, 406);
    // setSizes shares out the width the splitter has at that moment, so the layout must have given
    // it the dialog's 801 first: 408 + 3 for the handle + 390.
    layout->activate();
    Splitter->setSizes({DesignedPanelWidth, 390});
}

QWidget* TShellDirDialog::CreateLeftPanel() {
    // Set before the other builders are called, as CreateRootPanel and CreateBottomPanel use it as
    // parent.
    PanelLeft = new QWidget(Splitter);
    PanelLeft->setObjectName(QStringLiteral("PanelLeft"));
    // At 250 the placer's grow is -158: OK then starts at 64 and Cancel ends at 240, both still
    // inside the panel.
    PanelLeft->setMinimumWidth(250);
    auto* column = new QVBoxLayout(PanelLeft);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(CreateRootPanel());
    ShellTreeView = new TShellTreeView(PanelLeft);
    ShellTreeView->setObjectName(QStringLiteral("ShellTreeView"));
    row->addWidget(ShellTreeView, 1);
    // The tree's row takes all spare height, as the bottom panel's is fixed.
    column->addLayout(row, 1);
    column->addWidget(CreateBottomPanel());
    return PanelLeft;
}

QFrame* TShellDirDialog::CreateRootPanel() {
    panRoot = new QFrame(PanelLeft);
    panRoot->setObjectName(QStringLiteral("panRoot"));
    panRoot->setFrameShape(QFrame::Panel);
    panRoot->setFrameShadow(QFrame::Sunken);
    panRoot->setLineWidth(1);
    panRoot->setFixedWidth(98);
    // Room for all four buttons: the last starts at 227 and ends at 298.
    panRoot->setMinimumHeight(300);
    panRoot->setBackgroundRole(QPalette::Base);
    // Without this the Base role would have no effect, as a child widget otherwise lets its
    // parent's background show through.
    panRoot->setAutoFillBackground(true);
    spbDesktop = RootButton(panRoot, "spbDesktop", QStringLiteral("Desktop"), QStringLiteral("desktop"), 100, 2);
    spbMyFiles = RootButton(panRoot, "spbMyFiles", QStringLiteral("Documents"), QStringLiteral("documents"), 101, 77);
    spbComputer = RootButton(panRoot, "spbComputer", QStringLiteral("Computer"), QStringLiteral("computer"), 102, 152);
    spbNetwork = RootButton(panRoot, "spbNetwork", QStringLiteral("Network"), QStringLiteral("network"), 103, 227);
    FRootGroup = new QButtonGroup(this);
    // Checking one button releases the others, and a click on the checked one cannot release it.
    FRootGroup->setExclusive(true);
    for (QToolButton* button : {spbDesktop, spbMyFiles, spbComputer, spbNetwork})
        FRootGroup->addButton(button, button->property("tag").toInt());
    // Marks the button without emitting clicked, so it only sets the look and not a root.
    spbComputer->setChecked(true);
    return panRoot;
}

QWidget* TShellDirDialog::CreateBottomPanel() {
    // The local keeps the concrete type, which SetPlacer needs once the controls exist.
    auto* panel = new TPlacingPanel(PanelLeft);
    Panel1 = panel;
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(91);

    Label1 = new QLabel(QStringLiteral("Directory:"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(5, 13);
    cbxFiles = new QCheckBox(QStringLiteral("Show files"), Panel1);
    cbxFiles->setObjectName(QStringLiteral("cbxFiles"));
    spbHome = PictureButton(Panel1, "spbHome", QStringLiteral("home"), QString(), 200);
    spbUp = PictureButton(Panel1, "spbUp", QStringLiteral("up"), QStringLiteral("One folder up"), 201);
    spbNew = PictureButton(Panel1, "spbNew", QStringLiteral("newfolder"), QStringLiteral("Create new folder"), 202);
    cbxSelectedDir = new TDirComboBox(Panel1);
    cbxSelectedDir->setObjectName(QStringLiteral("cbxSelectedDir"));
    cbxSelectedDir->setToolTip(QStringLiteral("Directory"));
    laVolHint = new QLabel(Panel1);
    laVolHint->setObjectName(QStringLiteral("laVolHint"));
    laVolHint->move(10, 60);
    btbOK = new QPushButton(SvgIcon(QStringLiteral("ok")), QStringLiteral("OK"), Panel1);
    btbOK->setObjectName(QStringLiteral("btbOK"));
    btbOK->setDefault(true);
    btbCancel = new QPushButton(SvgIcon(QStringLiteral("cancel")), QStringLiteral("Cancel"), Panel1);
    btbCancel->setObjectName(QStringLiteral("btbCancel"));
    // On a wide panel the check box reaches under the buttons: at 816 it spans 95 to 728 while
    // spbHome sits at 665. The buttons have to lie above it to get their clicks.
    for (QToolButton* button : {spbHome, spbUp, spbNew})
        button->raise();

    panel->SetPlacer([this](int width) {
        // Negative when the panel is narrower than designed; the check box and the combo box
        // therefore have a least width.
        const int grow = width - DesignedPanelWidth;
        cbxFiles->setGeometry(95, 4, qMax(60, 225 + grow), 21);
        // In proportion, but never closer than designed, so that a narrow pane does not pile them up.
        const int newLeft = ProportionalLeft(377, 21, width);
        const int upLeft = qMin(ProportionalLeft(352, 21, width), newLeft - ToolButtonPitch);
        spbNew->move(newLeft, 3);
        spbUp->move(upLeft, 3);
        spbHome->move(qMin(ProportionalLeft(327, 21, width), upLeft - ToolButtonPitch), 3);
        // Its right edge, 5 + 393 = 398, is also that of Cancel, 297 + 101, and both move with
        // grow, so they stay in line.
        cbxSelectedDir->setGeometry(5, 30, qMax(100, 393 + grow), 22);
        btbOK->setGeometry(222 + grow, 55, 71, 31);
        btbCancel->setGeometry(297 + grow, 55, 101, 31);
    });
    return Panel1;
}

QWidget* TShellDirDialog::CreateRightPanel() {
    PanelRight = new QWidget(Splitter);
    PanelRight->setObjectName(QStringLiteral("PanelRight"));
    // An explicit minimum overrides the one the layout takes from the list, so the pane can be
    // dragged almost shut.
    PanelRight->setMinimumWidth(1);
    auto* layout = new QVBoxLayout(PanelRight);
    layout->setContentsMargins(0, 0, 0, 0);
    ShellListView = new TShellListView(PanelRight);
    ShellListView->setObjectName(QStringLiteral("ShellListView"));
    layout->addWidget(ShellListView);
    return PanelRight;
}

void TShellDirDialog::CreatePopupMenu() {
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    itmCreate = PopupMenu->addAction(QStringLiteral("Create folder"));
    itmCreate->setObjectName(QStringLiteral("itmCreate"));
    itmDelete = PopupMenu->addAction(QStringLiteral("Delete folder"));
    itmDelete->setObjectName(QStringLiteral("itmDelete"));
    itmRename = PopupMenu->addAction(QStringLiteral("Rename folder"));
    itmRename->setObjectName(QStringLiteral("itmRename"));
    itmRename->setShortcut(QKeySequence(Qt::Key_F2)); // shown only: the key is the dialog's
    // Keeps this action from claiming F2 across the window, where a second shortcut on the same
    // key would make it ambiguous.
    itmRename->setShortcutContext(Qt::WidgetShortcut);
    N1 = PopupMenu->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    itmUpdate = PopupMenu->addAction(QStringLiteral("Update"));
    itmUpdate->setObjectName(QStringLiteral("itmUpdate"));
    cancel1 = PopupMenu->addAction(QStringLiteral("Cancel"));
    cancel1->setObjectName(QStringLiteral("cancel1"));
}

#include "main/HauptForm.h"

#include "app/InitProg.h"
#include "dialogs/MsgDialogs.h"
#include "dialogs/SelectDlg.h"
#include "dialogs/ShellDirDlg.h"
#include "html/LinkContent.h"
#include "i18n/Translation.h"
#include "i18n/WidgetTranslation.h"
#include "ini/IniFile.h"
#include "ini/SettingsStore.h"
#include "main/Coder.h"
#include "main/DecoderFile.h"
#include "main/FormPictures.h"
#include "main/MainSettings.h"
#include "main/ManualFile.h"
#include "main/ScriptTexts.h"
#include "main/WrapRadioButton.h"
#include "util/ErrorReport.h"
#include "util/PathUtils.h"
#include "util/StringUtils.h"
#include "widgets/HistoryCombo.h"

#include <QClipboard>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

// Null while no dialog exists. btDirClick tests it before each use and can fill it itself.
TShellDirDialog* ShellDirDialog = nullptr;

namespace {

const QString DisplayTitle = QStringLiteral("Zandrel");
const QString FallbackVersion = QStringLiteral(" Vers. 2.0");
constexpr int VersionParts = 3;
constexpr int HistoryLimit = 15;
// All controls are placed in absolute pixels inside this area: the tabs reach x 10 + 326 = 336 and
// the lower buttons y 224 + 31 = 255. A larger control needs new numbers here too.
constexpr int ClientWidth = 341, ClientHeight = 261;

// The families are tried in order, ending with the system's own font. The size is in pixels, not
// points, so that the screen's resolution does not make the text outgrow the fixed rectangles.
QFont WindowFont() {
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"),
                      QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

// Only the position is set. The size follows in FitLabels, once the text has been translated.
QLabel* NewLabel(QWidget* parent, const char* text, int x, int y) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->move(x, y);
    return label;
}

THistoryCombo* NewHistoryCombo(QWidget* parent, const QRect& place) {
    auto* combo = new THistoryCombo(parent);
    combo->setEditable(true);
    combo->setMaxItems(HistoryLimit);
    combo->setGeometry(place);
    return combo;
}

QSpinBox* NewSizeSpinner(QWidget* parent, int value, const QRect& place) {
    auto* spinner = new QSpinBox(parent);
    // The range comes first: a new spin box spans 0 to 99 and would cut a larger value to 99.
    spinner->setRange(MinSpinValue, MaxSpinValue);
    spinner->setValue(value);
    spinner->setGeometry(place);
    return spinner;
}

QPushButton* NewPictureButton(QWidget* parent, const char* text, const QString& picture, const QRect& place) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setIcon(FormPicture(picture));
    button->setIconSize(QSize(20, 20));
    button->setGeometry(place);
    return button;
}

// A click on a tab gives the focus to the tabs before the page changes. Otherwise the focus, on
// the page that goes, moves along the chain to the next field it finds on its way, whose text then
// goes into its history as if the user had left it, or to a button that Space then presses.
void TakeFocusOnClick(QTabWidget* pages) {
    // A tab bar takes the focus only by Tab unless told otherwise; StrongFocus adds the click.
    pages->tabBar()->setFocusPolicy(Qt::StrongFocus);
}

// Content whose markup reaches past the link would change the rest of the page; the user hears why,
// as "zandrel code" tells it, and copies it all the same or goes back to the field.
bool CopyAnywayChosen(const QString& content, const TLinkContentCheck& check) {
    const QString caption = MessageLines({LinkContentFaultText(content, check),
                                          Translate(QStringLiteral("Pasted into a page, it changes what follows."))});
    constexpr int CopyAnyway = 0, BackToField = -1;
    return ExecuteSelectDialog(Translate(QStringLiteral("Link content")), caption, mtWarning, 0,
                               {Translate(QStringLiteral("Copy anyway"))}, QString(), 0, BackToField,
                               Translate(QStringLiteral("Back to the field"))) == CopyAnyway;
}

} // namespace

THauptForm::THauptForm(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("HauptForm"));
    setWindowTitle(DisplayTitle);
    setFont(WindowFont());
    QPalette background = palette();
    // The window's ground takes the colour of the buttons; it is painted because
    // autoFillBackground is switched on below.
    background.setColor(QPalette::Window, background.color(QPalette::Button));
    setPalette(background);
    setAutoFillBackground(true);
    setFixedSize(ClientWidth, ClientHeight);

    CreateControls();
    SetTabOrder();
    ConnectHandlers();
    FormCreate();
}

THauptForm::~THauptForm() {
    // "Config" goes into the run's settings document first, then every history field writes its
    // own section as it goes; the file is written once, after the last of them. Without the shared
    // document (its file could not be read) each writes the file itself, and one reason is told once.
    const TReportOnceScope oneReport;
    // Must run before the fields are deleted, because WriteSettings reads their texts.
    FormDestroy();
    hide(); // as the base does before it destroys the controls: no focus moves between the fields
    // The fields cannot be left to the base destructor: FSettings is a member and would be gone
    // before the base deletes its children. A deleted child leaves its parent's list, so nothing
    // is deleted twice. From here on the hc pointers are dangling.
    qDeleteAll(findChildren<THistoryCombo*>());
    // Null when FormCreate stopped before it made the session.
    if (FSettings)
        RunReported([this] { FSettings->Close(); });
}

void THauptForm::CreateControls() {
    pcMain = new QTabWidget(this);
    pcMain->setGeometry(10, 5, 326, 211);
    // The pages are made without a parent; addTab gives them one, and with it an owner.
    tsCode = new QWidget;
    tsScript = new QWidget;
    tsHelp = new QWidget;
    pcMain->addTab(tsCode, QStringLiteral("Coding"));
    pcMain->addTab(tsScript, QStringLiteral("Copy script"));
    pcMain->addTab(tsHelp, QStringLiteral("Manual"));
    pcMain->setCurrentWidget(tsCode);
    TakeFocusOnClick(pcMain);

    btInfo = NewPictureButton(this, "", QStringLiteral("info"), QRect(270, 224, 31, 31));
    btEnde = NewPictureButton(this, "", QStringLiteral("power"), QRect(303, 224, 32, 31));

    CreateCodePage();
    CreateScriptPage();
    CreateHelpPage();
}

void THauptForm::CreateCodePage() {
    Label1 = NewLabel(tsCode, "Basic mail address:", 10, 5);
    hcBaseMail = NewHistoryCombo(tsCode, QRect(10, 22, 301, 21));

    pcHinweis = new QTabWidget(tsCode);
    pcHinweis->setGeometry(10, 50, 301, 76);
    tsText = new QWidget;
    tsImage = new QWidget;
    pcHinweis->addTab(tsText, QStringLiteral("Description"));
    pcHinweis->addTab(tsImage, QStringLiteral("Icon"));
    pcHinweis->setCurrentWidget(tsText);
    TakeFocusOnClick(pcHinweis);

    hcHinweis = NewHistoryCombo(tsText, QRect(5, 10, 286, 21));
    Label3 = NewLabel(tsImage, "relative path:", 5, 3);
    hcImage = NewHistoryCombo(tsImage, QRect(5, 20, 171, 21));
    Label4 = NewLabel(tsImage, "Width:", 185, 3);
    // The spinner is 47 wide and ends at x 232, 8 pixels before the height column at 240.
    udWidth = NewSizeSpinner(tsImage, 20, QRect(185, 20, 31 + 16, 21));
    // The line edit belongs to the spin box, so this pointer lives only as long as udWidth and
    // must not be deleted.
    edWidth = udWidth->findChild<QLineEdit*>();
    Label5 = NewLabel(tsImage, "Height:", 240, 3);
    udHeight = NewSizeSpinner(tsImage, 15, QRect(240, 20, 31 + 16, 21));
    edHeight = udHeight->findChild<QLineEdit*>();

    Label2 = NewLabel(tsCode, "Name part of mail address:", 10, 133);
    hcName = NewHistoryCombo(tsCode, QRect(10, 150, 181, 21));
    btCopy = NewPictureButton(tsCode, "Copy", QStringLiteral("copy"), QRect(205, 145, 101, 31));
}

void THauptForm::CreateScriptPage() {
    Label6 = NewLabel(tsScript, "Directory with HTML files:", 10, 5);
    hcDir = NewHistoryCombo(tsScript, QRect(10, 22, 271, 21));

    btDir = new QToolButton(tsScript);
    btDir->setAutoRaise(true);
    btDir->setFocusPolicy(Qt::NoFocus);
    btDir->setIcon(FormPicture(QStringLiteral("foldertree")));
    btDir->setIconSize(QSize(20, 20));
    btDir->setGeometry(285, 20, 26, 26);
    // The button takes no focus, so that Tab passes it by; the keyboard reaches it by its shortcut,
    // which works while this page shows.
    auto* browse = new QShortcut(QKeySequence(BrowseShortcut), tsScript);
    // The shortcut presses the button instead of calling btDirClick, so the keyboard takes the
    // same reported path as the mouse.
    connect(browse, &QShortcut::activated, btDir, &QAbstractButton::click);

    btnWSkript = NewPictureButton(tsScript, "Save script as file \"Decode.js\"", QStringLiteral("floppy"),
                                  QRect(10, 50, 301, 31));
    rbScriptShort =
        new TWrapRadioButton(QStringLiteral("Script  to embed \"Decode.js\" into the HTML header"), tsScript);
    rbScriptShort->setGeometry(10, 100, 206, 31);
    // Radio buttons with the same parent exclude each other, so one of the two is checked from the
    // start and checking the other clears it.
    rbScriptShort->setChecked(true);
    rbScriptLong = new TWrapRadioButton(QStringLiteral("Decoding script for insertion into the HTML header"), tsScript);
    rbScriptLong->setGeometry(10, 135, 166, 26);
    btCopyScript = NewPictureButton(tsScript, "Copy", QStringLiteral("copy"), QRect(200, 135, 101, 26));
}

void THauptForm::CreateHelpPage() {
    meHelp = new QPlainTextEdit(tsHelp);
    meHelp->setGeometry(5, 5, 306, 166);
    meHelp->setReadOnly(true);
    // Comes after setReadOnly, which sets these flags itself. Selection by keyboard lets the text
    // be marked and copied without a mouse.
    meHelp->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    meHelp->setLineWrapMode(QPlainTextEdit::NoWrap);
    meHelp->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    meHelp->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void THauptForm::SetTabOrder() {
    // One chain through all pages; the hidden pages' controls are skipped while another is shown.
    const QList<QWidget*> order{pcMain, hcHinweis,  hcImage,    udWidth,      udHeight,      hcName,
                                btCopy, hcBaseMail, btnWSkript, btCopyScript, rbScriptShort, rbScriptLong,
                                hcDir,  meHelp,     btEnde,     btInfo};
    // setTabOrder places its second widget right after its first, so the links are made from the
    // front of the chain to its end. The inner tabs are put between the first two entries of the
    // list by hand.
    setTabOrder(pcMain, pcHinweis);
    setTabOrder(pcHinweis, hcHinweis);
    // Starts at 2, with the link from hcHinweis to hcImage, as the two calls above have already
    // joined entries 0 and 1.
    for (qsizetype i = 2; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void THauptForm::ConnectHandlers() {
    const auto handle = [this](QAbstractButton* button, void (THauptForm::*handler)()) {
        // Errors stop in the handler's report, never inside the signal machinery.
        connect(button, &QAbstractButton::clicked, this, [this, handler] { RunReported([&] { (this->*handler)(); }); });
    };
    handle(btCopy, &THauptForm::btCopyClick);
    handle(btEnde, &THauptForm::btEndeClick);
    handle(btInfo, &THauptForm::btInfoClick);
    handle(btDir, &THauptForm::btDirClick);
    handle(btnWSkript, &THauptForm::btnWSkriptClick);
    handle(btCopyScript, &THauptForm::btCopyScriptClick);
    pcMain->installEventFilter(this);
    pcHinweis->installEventFilter(this);
}

bool THauptForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || (watched != pcMain && watched != pcHinweis))
        return QWidget::eventFilter(watched, event);
    // A key that reaches a page control can only switch its page (Ctrl+Tab, Ctrl+Shift+Tab). The
    // page goes before the next one shows, and the focus passes along the chain on its way: through
    // fields the user never went to, whose texts would go into their histories.
    const THistoryCombo::TPageSwitch pageSwitch;
    return watched->event(event);
}

// Translated texts differ in length from the ones the labels were made with, so this has to follow
// the translation.
void THauptForm::FitLabels() {
    for (QLabel* label : {Label1, Label2, Label3, Label4, Label5, Label6})
        label->adjustSize();
}

void THauptForm::FormCreate() {
    // A failing step skips the steps after it; the window opens all the same.
    RunReported([this] {
        TranslateWidgetTree(this, DefaultDomain);
        FitLabels();
        InitUserPaths(AppPath, UserPath);
        InitVersionStrings(DisplayTitle, FallbackVersion, QStringLiteral(ZANDREL_COPYRIGHT), VersionParts, ProgVersName,
                           ProgVers, ProgVersDate);
        setWindowTitle(Translate(DisplayTitle) + QStringLiteral(" (") + VersionInfo.Comments + QLatin1Char(')'));
        IniName = SettingsFileName(AppPath);
        FSettings = std::make_unique<TSettingsSession>(IniName); // the file's one read
        ReadSettings();
        BindHistories();
        hcHinweis->setFocus();
        meHelp->setPlainText(ReadManualText(FindManualFile(QDir::currentPath(), ProgramDir, CatalogLanguage())));
    });
}

void THauptForm::ReadSettings() {
    MainSettings settings;
    ReadSettingsFile(IniName, [&](const TMemIniFile& ini) { settings = ReadMainSettings(ini, IniName); });
    hcBaseMail->setEditText(settings.baseAddress);
    hcHinweis->setEditText(settings.hint);
    hcImage->setEditText(settings.image);
    hcName->setEditText(settings.namePart);
    udWidth->setValue(settings.width);
    udHeight->setValue(settings.height);
    hcDir->setEditText(settings.directory);
    (settings.scriptTag ? rbScriptShort : rbScriptLong)->setChecked(true);
    FReadSettings = CurrentSettings(); // as shown: a width of 5 in the file shows as 10
}

// A field's list and its current text come from different sections: hcName has its list in "Names"
// but its text in "Config". That is why the text is saved before the list is loaded and put back
// afterwards.
void THauptForm::BindHistories() {
    const QList<std::pair<THistoryCombo*, QString>> bindings{{hcBaseMail, MailSection},
                                                             {hcName, NamesSection},
                                                             {hcHinweis, HintsSection},
                                                             {hcImage, ImagesSection},
                                                             {hcDir, DirectoriesSection}};
    for (const auto& [combo, section] : bindings) {
        // Filling the list must not replace the text read from "Config".
        const QString text = combo->currentText();
        combo->LoadFromIni(IniName, section);
        combo->setEditText(text);
    }
}

void THauptForm::FormDestroy() {
    if (IniName.isEmpty())
        return; // creation failed before the settings file was known
    RunReported([this] { WriteSettings(); });
}

MainSettings THauptForm::CurrentSettings() const {
    MainSettings settings;
    settings.baseAddress = hcBaseMail->currentText();
    settings.hint = hcHinweis->currentText();
    settings.image = hcImage->currentText();
    settings.namePart = hcName->currentText();
    settings.width = udWidth->value();
    settings.height = udHeight->value();
    settings.directory = hcDir->currentText();
    settings.scriptTag = rbScriptShort->isChecked();
    return settings;
}

// Only what the run changed goes over the file, so that another run's or program's changes to
// the other values stay; without a reading of the file, everything is written.
void THauptForm::WriteSettings() {
    const MainSettings settings = CurrentSettings();
    ChangeSettingsFile(IniName, [&](TSettingsStore& ini) {
        if (FReadSettings)
            WriteChangedMainSettings(ini, IniName, settings, *FReadSettings);
        else
            WriteMainSettings(ini, IniName, settings);
    });
}

void THauptForm::btCopyClick() {
    const QString address = hcName->currentText() + hcBaseMail->currentText();
    if (address.isEmpty())
        return;
    const QString coded = CodeScriptAddress(address, DrawKey(KeyGenerator()));
    const bool description = pcHinweis->currentWidget() == tsText;
    const QString content =
        description ? hcHinweis->currentText() : ImageTag(hcImage->currentText(), udWidth->value(), udHeight->value());
    const TLinkContentCheck check = CheckLinkContent(content);
    if (check.fault == TLinkContentFault::None || CopyAnywayChosen(content, check))
        QGuiApplication::clipboard()->setText(AddressFragment(content, coded));
    else if (description)
        hcHinweis->lineEdit()->setCursorPosition(int(check.position)); // where the markup at fault starts
    (description ? hcHinweis : hcImage)->setFocus();
}

// Closes the window in the ordinary way; the settings are saved later, when it is destroyed.
void THauptForm::btEndeClick() {
    close();
}

// Name and version are joined directly, so a blank between them has to come from the strings
// themselves.
QString THauptForm::AboutText() const {
    const QString crlf = QStringLiteral("\r\n");
    return ProgVersName + ProgVers + QStringLiteral(" - ") + ProgVersDate + crlf + VersionInfo.Copyright + crlf +
           Translate(QStringLiteral("E-Mail: ")) + QStringLiteral(ZANDREL_CONTACT);
}

void THauptForm::btInfoClick() {
    ShowInfoBox(DefaultDialogPos, windowTitle(), AboutText(), dmActiveForm);
}

void THauptForm::btDirClick() {
    if (!ShellDirDialog) {
        // Normally made at start-up; without it the window keeps a dialog of its own.
        ShellDirDialog = new TShellDirDialog(this);
        // The window owns this dialog and destroys it along with itself. Resetting the pointer
        // then makes a later click, in another window, create a new dialog instead of using a dead
        // one.
        connect(ShellDirDialog, &QObject::destroyed, [] { ShellDirDialog = nullptr; });
    }
    // The dialog starts from this folder. The field is changed only when Execute returns true;
    // otherwise the typed text stays, even if it names no existing folder.
    QString dir = NearestExistingDirectory(hcDir->currentText(), UserPath);
    if (ShellDirDialog->Execute(Translate(QStringLiteral("Select directory with HTML files")), true, true, true,
                                QString(), dir))
        hcDir->setEditText(dir);
}

// A failed write comes back as a result and is shown here with file name and reason, while an
// exception goes to RunReported. Success shows no message.
void THauptForm::btnWSkriptClick() {
    const TFileWriteResult result = WriteDecoderFile(hcDir->currentText());
    if (!result.ok())
        ErrorBox(
            MessageLines({SafeFormat(Translate(QStringLiteral("Could not write file: \"%s\"!")), {result.fileName}),
                          result.reason}));
}

void THauptForm::btCopyScriptClick() {
    // The tag loads the decoding function from a file of its own; the inline script carries the
    // function with it.
    QGuiApplication::clipboard()->setText(rbScriptShort->isChecked() ? ScriptTagText() : InlineScriptText());
}

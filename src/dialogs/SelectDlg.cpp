/*
 * Asks the user to pick one of several captioned buttons, with an optional check box, and returns
 * the choice as a number. Execute measures the texts, has the layout computed from them, fills the
 * controls, builds the buttons and runs the modal loop. The buttons exist only for that one call,
 * while icon, caption and check box live as long as the dialog. Clicks leave their tag in
 * Selection, which Execute turns into the result after the loop has ended. FPlacement carries the
 * wanted position to showEvent, where PlaceDialog applies it.
 */
#include "dialogs/SelectDlg.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyleOptionButton>

#include <memory>

#include "dialogs/SelectDlgLayout.h"
#include "i18n/Translation.h"
#include "i18n/WidgetTranslation.h"
#include "resources/Resources.h"
#include "util/ScreenUtils.h"
#include "util/WinUtils.h"
#include "widgets/SvgPicture.h"

namespace {

constexpr int DesignedFontPixels = 11;
constexpr int DesignedIconSize = 32;
constexpr int DesignedOptionHeight = 26;
// Added to the button index in the result when the option is checked, and read back from
// PreSelection. Button 2 with the option is 258; the low eight bits hold the index.
constexpr int OptionBit = 256;

// Indexed by TMsgDlgType, so the order must follow mtWarning to mtConfirmation; mtCustom has no
// picture.
const char* const IconFiles[] = {":/selectdlg/warning.svg", ":/selectdlg/error.svg", ":/selectdlg/information.svg",
                                 ":/selectdlg/confirmation.svg"};

QFont DialogFont(int pixelsPerInch) {
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(ScaleForMonitor(DesignedFontPixels, pixelsPerInch));
    return font;
}

QFont WithStyles(QFont font, TFontStyles styles) {
    font.setBold(styles & fsBold);
    font.setItalic(styles & fsItalic);
    font.setUnderline(styles & fsUnderline);
    font.setStrikeOut(styles & fsStrikeOut);
    return font;
}

// Breaks a line at spaces so that every piece fits the width; a word wider than that stands alone.
QStringList WrapLine(const QString& line, const QFontMetrics& metrics, int width) {
    QStringList lines;
    QString current;
    // Splitting an empty line still yields one empty word, so blank lines in the text survive.
    for (const QString& word : line.split(QLatin1Char(' '))) {
        const QString longer = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
        // The mnemonic flag measures the text as drawn, without the ampersand that marks the
        // shortcut. The test for an empty current keeps an overlong word from leaving an empty
        // line before it.
        if (!current.isEmpty() && metrics.size(Qt::TextShowMnemonic, longer).width() > width) {
            lines.append(current);
            current = word;
        } else {
            current = longer;
        }
    }
    lines.append(current);
    return lines;
}

// The check box draws the lines it is given but breaks none itself: the text is broken here to
// the width beside the indicator.
QString WrappedCheckBoxText(const QCheckBox* box, const QString& text) {
    QStyleOptionButton option;
    option.initFrom(box);
    // The width comes from the box's present size, so its geometry must be set before this is
    // called.
    option.rect = QRect(QPoint(0, 0), box->size());
    option.text = text;
    const int width = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box).width();
    const QFontMetrics metrics(box->font());
    QStringList lines;
    for (const QString& line :
         QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QLatin1Char('\n')))
        lines += WrapLine(line, metrics, width);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// Creates the fixed controls at their designed sizes for 96 pixels per inch; Execute replaces
// font, texts and sizes for the actual screen.
TSelectDialog::TSelectDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("SelectDialog"));
    setWindowTitle(QStringLiteral("Dialog"));
    setFont(DialogFont(96));

    imgIcon = new QLabel(this);
    imgIcon->setObjectName(QStringLiteral("imgIcon"));
    imgIcon->setGeometry(5, 15, DesignedIconSize, DesignedIconSize);
    imgIcon->setAttribute(Qt::WA_TranslucentBackground);

    stCaption = new QLabel(QStringLiteral("xxx"), this);
    stCaption->setObjectName(QStringLiteral("stCaption"));
    stCaption->setGeometry(50, 10, 22, 17);
    stCaption->setTextFormat(Qt::PlainText);
    stCaption->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    cbOption = new QCheckBox(this);
    cbOption->setObjectName(QStringLiteral("cbOption"));
    cbOption->setGeometry(50, 50, 97, DesignedOptionHeight);

    setFixedSize(385, 145);
    FormCreate();
}

// Runs at the end of the constructor, as the translation walks the child widgets and needs them to
// exist.
void TSelectDialog::FormCreate() {
    TranslateWidgetTree(this, DialogsDomain);
    ActiveScreenReader = false;
}

void TSelectDialog::LoadIcons(int size) {
    InitZandrelResources();
    // Emptied first so that the list index stays equal to the dialog type on a repeated call.
    ilIcons.clear();
    const qreal ratio = devicePixelRatioF();
    for (const char* file : IconFiles)
        ilIcons.append(SvgPicture(QString::fromLatin1(file)).pixmap(QSize(size, size), ratio));
}

// Placed here rather than before exec(): only a window being shown knows its frame.
void TSelectDialog::showEvent(QShowEvent* event) {
    // Only a show made by the program places the dialog; a restore by the window system leaves it
    // where the user put it.
    if (!event->spontaneous())
        PlaceDialog(this, FPlacement, false);
    QDialog::showEvent(event);
}

void TSelectDialog::SelectButtonClick(int tag) {
    Selection = tag;
    accept();
}

// Makes one button per caption and then the closing one: two captions give the tags 0, 1 and -1.
// The closing button is last in Buttons, at index captions.size().
void TSelectDialog::CreateButtons(const QStringList& captions, const QString& closingCaption) {
    for (int i = 0; i <= captions.size(); ++i) {
        const bool closing = i == captions.size();
        auto* button = new QPushButton(closing ? closingCaption : captions[i], this);
        const int tag = closing ? -1 : i;
        connect(button, &QPushButton::clicked, this, [this, tag] { SelectButtonClick(tag); });
        button->setFocusPolicy(Qt::StrongFocus);
        Buttons.append(button);
    }
}

int TSelectDialog::Execute(QPoint APos, const QString& ATitle, const QString& ACaption, TMsgDlgType DlgType,
                           TFontStyles ACaptionFormat, const QStringList& AButtons, const QString& AOption,
                           int ButtonWidth, int PreSelection, const QString& DefaultButton) {
    setWindowTitle(ATitle);
    const int ppi = ScreenPixelsPerInch(screen());
    // Set before measuring, because the text width and font height below are taken from font().
    setFont(DialogFont(ppi));

    TSelectDlgMetrics metrics;
    metrics.pixelsPerInch = ppi;
    metrics.buttonWidth = ButtonWidth;
    metrics.callerButtons = int(AButtons.size());
    metrics.textWidth = MultiLineTextWidth(ACaption, font());
    metrics.lineCount = TextLineCount(ACaption);
    metrics.bold = ACaptionFormat & fsBold;
    metrics.fontHeight = font().pixelSize();
    metrics.optionShown = !AOption.isEmpty();
    metrics.optionHeight = ScaleForMonitor(DesignedOptionHeight, ppi);
    const TSelectDlgLayout layout = ComputeSelectDialogLayout(metrics);

    stCaption->setFont(WithStyles(font(), ACaptionFormat));
    stCaption->setText(QString(ACaption).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    stCaption->setGeometry(layout.caption);
    stCaption->setFocusPolicy(ActiveScreenReader ? Qt::TabFocus : Qt::NoFocus);

    cbOption->setChecked(false);
    if (AOption.isEmpty()) {
        cbOption->hide();
    } else {
        // The geometry goes first, since the wrapping reads the box's width.
        cbOption->setGeometry(layout.option);
        cbOption->setText(WrappedCheckBoxText(cbOption, AOption));
        // The sign is checked because -1 has every bit set and would otherwise tick the option.
        if (PreSelection > 0)
            cbOption->setChecked(PreSelection & OptionBit);
        cbOption->show();
    }

    if (DlgType == mtCustom) {
        imgIcon->hide();
    } else {
        LoadIcons(layout.icon.width());
        imgIcon->clear();
        imgIcon->setPixmap(ilIcons.value(DlgType));
        imgIcon->setGeometry(layout.icon);
        imgIcon->show();
    }

    qDeleteAll(Buttons);
    Buttons.clear();
    CreateButtons(AButtons,
                  DefaultButton.isEmpty() ? TranslateIn(DialogsDomain, QStringLiteral("Cancel")) : DefaultButton);
    // The layout has to hold a rectangle for each caller button and one more for the closing
    // button.
    for (int i = 0; i < Buttons.size(); ++i)
        Buttons[i]->setGeometry(layout.buttons[i]);
    setFixedSize(layout.client);
    // Stays -1 when the dialog is closed by Escape or its frame, the same answer the closing
    // button gives.
    Selection = -1;

    const int closingIndex = int(AButtons.size());
    // Takes the index from the low byte: 258 & 0xFF is 2. A negative value, or an index beyond the
    // buttons such as 7 with two captions, focuses the closing button.
    int focusIndex = PreSelection > 0 ? (PreSelection & 0xFF) : PreSelection;
    if (focusIndex > closingIndex || focusIndex < 0)
        focusIndex = closingIndex;
    QWidget* previous = nullptr;
    for (int i = 0; i <= closingIndex; ++i) {
        // Puts the check box between the caller's buttons and the closing one in the tab order.
        // isVisibleTo is asked because the dialog itself is not shown yet and isVisible would
        // still be false.
        if (i == closingIndex && cbOption->isVisibleTo(this)) {
            setTabOrder(previous, cbOption);
            previous = cbOption;
        }
        if (previous)
            setTabOrder(previous, Buttons[i]);
        previous = Buttons[i];
    }
    Buttons[focusIndex]->setFocus();

    // Must be set before exec(), which triggers the show event that reads it.
    FPlacement = APos;
    exec();
    int result = Selection;
    // The closing answer stays -1 whether or not the option is checked, so callers can test for a
    // negative result.
    if (result >= 0 && cbOption->isChecked())
        result += OptionBit;

    qDeleteAll(Buttons);
    Buttons.clear();
    return result;
}

int ExecuteSelectDialog(const QString& title, const QString& caption, TMsgDlgType dlgType, TFontStyles captionFormat,
                        const QStringList& buttons, const QString& option, int buttonWidth, int preSelection,
                        const QString& defaultButton) {
    // Always a dialog of its own: a call made while another one runs (from an event handled inside
    // its modal loop) must not rebuild the buttons of the dialog that is still open.
    auto dialog = std::make_unique<TSelectDialog>();
    return dialog->Execute(DefaultDialogPos, title, caption, dlgType, captionFormat, buttons, option, buttonWidth,
                           preSelection, defaultButton);
}

// Places a dialog by its outer frame. One negative coordinate is enough to centre it over the main
// window, or on the primary screen if there is none; this differs from ShowMessageBoxEx, which
// wants both negative.
void PlaceDialog(QWidget* dialog, QPoint point, bool above) {
    int x = point.x();
    int y = point.y();
    if (x < 0 || y < 0) {
        const QWidget* mainWindow = ApplicationMainWindow();
        QRect over;
        if (mainWindow && mainWindow != dialog)
            over = mainWindow->frameGeometry();
        else if (const QScreen* screen = QGuiApplication::primaryScreen())
            over = screen->availableGeometry();
        const QSize size = dialog->frameGeometry().size();
        // A window at x 100 and 800 wide puts a dialog of 385 at 100 + 415 / 2 = 307, in whole
        // pixels.
        dialog->move(over.x() + (over.width() - size.width()) / 2, over.y() + (over.height() - size.height()) / 2);
        return;
    }
    const QSize frame = dialog->frameGeometry().size();
    // The point then marks the lower edge: y 500 with a frame 175 high gives a top of 325, which
    // is clamped afterwards.
    if (above)
        y -= frame.height();
    KeepInWorkArea(x, y, frame.width(), frame.height());
    dialog->move(x, y);
}

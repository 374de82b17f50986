/*
 * Shows modal or timed message boxes and reports the answer as one of the mr codes. The
 * convenience functions all lead to ShowMessageBoxEx, which builds a TMessageForm, sets its
 * position or screen and its title, and then shows it. Placement waits for the show event, because
 * only then is the frame size known. A click passes through ButtonClicked, which stores the code
 * that Result() later reads; a box without an answer reads as Cancel there.
 */
#include "dialogs/MsgDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QHash>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QThread>

#include <memory>

#include "i18n/Translation.h"
#include "util/ScreenUtils.h"

// Both coordinates are negative, which is what ShowMessageBoxEx tests for before it centres a box.
const QPoint DefaultDialogPos(-1, -1);

namespace {

// One row per button: its bit number in the set, the caption used as translation key, and the code
// a click gives.
struct ButtonKind {
    TMsgDlgBtn kind;
    const char* caption;
    int result;
};

// In the order the box shows them.
const ButtonKind ButtonKinds[] = {
    {mbYes, "&Yes", mrYes},
    {mbNo, "&No", mrNo},
    {mbOK, "OK", mrOk},
    {mbCancel, "Cancel", mrCancel},
    {mbAbort, "&Abort", mrAbort},
    {mbRetry, "&Retry", mrRetry},
    {mbIgnore, "&Ignore", mrIgnore},
    {mbAll, "&All", mrAll},
    {mbNoToAll, "N&o to All", mrNoToAll},
    {mbYesToAll, "Yes to &All", mrYesToAll},
    {mbHelp, "&Help", mrNone},
    {mbClose, "&Close", mrClose},
};

// Tests the bit of one kind: MsgButtons({mbOK}) is 1 << 2 = 4, so mbOK is found, while mbCancel
// tests 8 and is not.
bool Holds(TMsgDlgButtons set, TMsgDlgBtn kind) {
    return (set & (1u << kind)) != 0;
}

QString StandardTitle(TMsgDlgType type) {
    switch (type) {
    case mtWarning:
        return Translate(QStringLiteral("Warning"));
    case mtError:
        return Translate(QStringLiteral("Error"));
    case mtInformation:
        return Translate(QStringLiteral("Information"));
    case mtConfirmation:
        return Translate(QStringLiteral("Confirm"));
    case mtCustom:
        break;
    }
    // Custom boxes have no title of their own kind and carry the application's name.
    return QGuiApplication::applicationDisplayName();
}

QMessageBox::Icon StandardIcon(TMsgDlgType type) {
    switch (type) {
    case mtWarning:
        return QMessageBox::Warning;
    case mtError:
        return QMessageBox::Critical;
    case mtInformation:
        return QMessageBox::Information;
    case mtConfirmation:
        return QMessageBox::Question;
    case mtCustom:
        break;
    }
    return QMessageBox::NoIcon;
}

// The platform's message box with our buttons, result codes, Escape rule and placement. The
// buttons all take one role so the button box keeps them in the order they were added.
class TMessageForm : public QMessageBox {
public:
    TMessageForm(const QString& message, TMsgDlgType type, TMsgDlgButtons buttons, TMsgDlgBtn defaultButton) {
        setIcon(StandardIcon(type));
        setWindowTitle(StandardTitle(type));
        // Plain text shows a message holding characters such as < or & as it is, instead of
        // reading it as markup.
        setTextFormat(Qt::PlainText);
        setText(QString(message).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        AddButtons(buttons, defaultButton);
        if (auto* box = findChild<QDialogButtonBox*>()) {
            // The box's own handler would close it for every button, the help button included.
            disconnect(box, &QDialogButtonBox::clicked, this, nullptr);
            // This has to follow the disconnect, which would otherwise cut this connection too.
            connect(box, &QDialogButtonBox::clicked, this, [this](QAbstractButton* b) { ButtonClicked(b); });
        }
    }

    void PlaceAt(QPoint point) {
        FHasPosition = true;
        FPosition = point;
    }
    // A null screen is allowed; Centre then takes the primary one.
    void CentreOn(QScreen* screen) {
        FHasPosition = false;
        FCentreScreen = screen;
    }
    // Marks the title as the caller's own, since only such a title may widen the box; the standard
    // title set in the constructor does not.
    void SetTitle(const QString& title) {
        setWindowTitle(title);
        FWidenForTitle = true;
    }
    bool Answered() const { return FAnswered; }
    // Until a button has been clicked the result is Cancel, whatever FResult holds, so a box
    // closed by its frame needs no code of its own.
    int Result() const { return FAnswered ? FResult : mrCancel; }

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        // A spontaneous show comes from the window system, for example on restoring a minimised
        // window, and must not move the box again.
        if (event->spontaneous())
            return;
        if (FHasPosition) {
            // Like the move below, the clamp works on the outer frame.
            int x = FPosition.x();
            int y = FPosition.y();
            const QSize frame = frameGeometry().size();
            KeepInWorkArea(x, y, frame.width(), frame.height());
            move(x, y);
            WidenForTitle();
        } else {
            // Widening comes first because Centre works with the final frame width.
            WidenForTitle();
            Centre();
        }
    }

    // Closing through the frame gives Cancel, even when the box has no Escape button.
    void closeEvent(QCloseEvent* event) override { QDialog::closeEvent(event); }

    void keyPressEvent(QKeyEvent* event) override {
        // Without an Escape button the key is swallowed here, so a box with only Abort, Retry and
        // Ignore has to be answered by a click or closed by its frame.
        if (event->matches(QKeySequence::Cancel) && !FEscapeButton) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }

private:
    // Adds the buttons in table order, whatever order the caller named them in. A default button
    // that is not in the set is simply never met, and none is set here.
    void AddButtons(TMsgDlgButtons set, TMsgDlgBtn defaultButton) {
        for (const ButtonKind& kind : ButtonKinds) {
            if (!Holds(set, kind.kind))
                continue;
            auto* button = new QPushButton(Translate(QString::fromUtf8(kind.caption)), this);
            addButton(button, QMessageBox::ActionRole);
            FCodes.insert(button, kind.result);
            if (kind.kind == mbHelp)
                FHelpButton = button;
            if (kind.kind == defaultButton)
                setDefaultButton(button);
            // Escape stands for Cancel if present, else No, else OK. Yes, No and Cancel give
            // Cancel; Yes and No give No; OK alone gives OK.
            if (kind.kind == mbCancel || (kind.kind == mbNo && !Holds(set, mbCancel)) ||
                (kind.kind == mbOK && !Holds(set, mbCancel) && !Holds(set, mbNo)))
                FEscapeButton = button;
        }
        if (FEscapeButton)
            setEscapeButton(FEscapeButton);
    }

    void ButtonClicked(QAbstractButton* button) {
        if (button == FHelpButton)
            return; // there is no help to open; the box stays
        FResult = FCodes.value(button, mrOk);
        // Set before done() ends the box, so that whoever waits for it finds the answer ready.
        FAnswered = true;
        QDialog::done(FResult);
    }

    void WidenForTitle() {
        if (!FWidenForTitle)
            return;
        // The 50 pixels are added to the text width: a title 300 pixels wide asks for 350, and a
        // box of 280 is widened to that.
        const int needed = fontMetrics().horizontalAdvance(windowTitle()) + 50;
        if (width() < needed)
            setFixedWidth(needed);
    }

    void Centre() {
        QScreen* screen = FCentreScreen ? FCentreScreen : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        const QRect area = screen->availableGeometry();
        const QSize size = frameGeometry().size();
        // The area's origin is added because screens share one coordinate space: on an area
        // starting at x 1920 and 1920 wide, a box of 400 goes to 1920 + 760 = 2680.
        move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
    }

    // Keyed by button; the buttons are children of the box and live as long as it does.
    QHash<QAbstractButton*, int> FCodes;
    QAbstractButton* FEscapeButton = nullptr;
    QAbstractButton* FHelpButton = nullptr;
    bool FAnswered = false;
    int FResult = mrNone;
    bool FHasPosition = false;
    QPoint FPosition;
    QScreen* FCentreScreen = nullptr;
    bool FWidenForTitle = false;
};

// Shows the box without a modal loop and polls it about ten times a second, so 3 seconds make 30
// cycles. Events are handled inside the call, so other code of the program can run before it
// returns. A box still open when the cycles run out is closed and counts as OK.
int WaitForAnswer(TMessageForm& box, int timeoutSeconds) {
    box.setWindowModality(Qt::NonModal);
    box.show();
    const qint64 cycles = qint64(timeoutSeconds) * 10;
    for (qint64 cycle = 0; cycle < cycles; ++cycle) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(100);
        if (box.Answered())
            return box.Result();
    }
    box.close();
    return mrOk;
}

} // namespace

QWidget* ApplicationMainWindow() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    // The first pass accepts a hidden main window too; only the second asks for visibility.
    for (QWidget* w : windows)
        if (qobject_cast<QMainWindow*>(w))
            return w;
    for (QWidget* w : windows)
        if (w->isVisible() && w->windowType() == Qt::Window && !w->inherits("QDialog"))
            return w;
    return nullptr;
}

QScreen* DefaultMonitorScreen(TDefaultMonitor monitor) {
    QWidget* window = nullptr;
    if (monitor == dmMainForm)
        window = ApplicationMainWindow();
    else if (monitor == dmActiveForm)
        window = QApplication::activeWindow();
    // dmDesktop and dmPrimary leave the window null and so end at the primary screen, as does a
    // missing main or active window.
    QScreen* screen = window ? window->screen() : nullptr;
    return screen ? screen : QGuiApplication::primaryScreen();
}

int ShowMessageBoxEx(const QString& title, const QString& message, TMsgDlgType type, TMsgDlgButtons buttons,
                     TMsgDlgBtn defaultButton, QPoint position, int timeoutSeconds, TDefaultMonitor monitor) {
    auto box = std::make_unique<TMessageForm>(message, type, buttons, defaultButton);
    // Only a point negative in both coordinates means centring; (-5, 40) is taken as a position
    // and clamped to the work area.
    if (position.x() < 0 && position.y() < 0)
        box->CentreOn(DefaultMonitorScreen(monitor));
    else
        box->PlaceAt(position);
    if (!title.isEmpty())
        box->SetTitle(title);
    // Set before the box is shown, since changing window flags hides a visible window.
    box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (timeoutSeconds > 0)
        return WaitForAnswer(*box, timeoutSeconds);
    box->exec();
    // The return value of exec() is not used, because QMessageBox does not promise a meaningful
    // one for custom buttons.
    return box->Result();
}

int ShowMessageBox(const QString& title, const QString& message, TMsgDlgType type, TMsgDlgButtons buttons,
                   QPoint position, int timeoutSeconds, TDefaultMonitor monitor) {
    // Retry is the fallback and takes effect only if the set holds it; OK goes before Yes when
    // both are there.
    TMsgDlgBtn defaultButton = mbRetry;
    if (Holds(buttons, mbOK))
        defaultButton = mbOK;
    else if (Holds(buttons, mbYes))
        defaultButton = mbYes;
    return ShowMessageBoxEx(title, message, type, buttons, defaultButton, position, timeoutSeconds, monitor);
}

int ShowInfoBox(QPoint position, const QString& title, const QString& message, TDefaultMonitor monitor) {
    return ShowMessageBox(title, message, mtInformation, MsgButtons({mbOK}), position, 0, monitor);
}

// The empty title keeps the standard one for the message type.
int InfoBox(const QString& message, TDefaultMonitor monitor) {
    return ShowInfoBox(DefaultDialogPos, QString(), message, monitor);
}

int ShowErrorBox(QPoint position, const QString& title, const QString& message, TDefaultMonitor monitor) {
    return ShowMessageBox(title, message, mtError, MsgButtons({mbOK}), position, 0, monitor);
}

int ErrorBox(const QString& message, TDefaultMonitor monitor) {
    return ShowErrorBox(DefaultDialogPos, QString(), message, monitor);
}

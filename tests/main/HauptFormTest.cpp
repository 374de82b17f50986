/*
 * Drives the main window in the test's own process and checks it one feature at a time: starting
 * state, Tab order, copying the link fragment and the scripts, saving the decoder, the manual
 * page, the directory dialog and the focus after a click on a tab. A test opens a window through
 * the fixture, sets fields, clicks or presses keys, and reads the result from the clipboard, the
 * disk or the widgets. Expected fragments are built with the program's own functions from a key
 * taken out of the copied text. Where a click opens a dialog, its answer is set up beforehand,
 * since the click returns after the dialog has closed.
 */
#include "FormFixture.h"
#include "LayoutCheck.h"
#include "support/ModalDriver.h"

#include "app/InitProg.h"
#include "app/VersionRecord.h"
#include "dialogs/SelectDlg.h"
#include "dialogs/ShellDirDlg.h"
#include "main/Coder.h"
#include "main/ManualFile.h"
#include "main/ScriptTexts.h"
#include "support/ReportRecorder.h"
#include "widgets/HistoryCombo.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>
#include <QtMath>

#include <sys/stat.h>

// This test executable carries the program's version record, so the window reads a real one.
ZANDREL_VERSION_RECORD_PLACEMENT static const char TestVersionRecord[] = ZANDREL_VERSION_RECORD;

namespace {

bool Focused(QWidget* widget) {
    return widget->hasFocus();
}

// Names the control with the focus for the Tab walks and the failure texts. A QTabWidget passes
// its focus to its tab bar and hasFocus() follows that, so "pcMain" means its tabs have the focus.
// A control missing from the table, or no focus at all, gives "(other)".
const char* FocusName(const THauptForm& f) {
    const std::pair<QWidget*, const char*> names[] = {{f.pcMain, "pcMain"},
                                                      {f.pcHinweis, "pcHinweis"},
                                                      {f.hcHinweis, "hcHinweis"},
                                                      {f.hcImage, "hcImage"},
                                                      {f.udWidth, "udWidth"},
                                                      {f.udHeight, "udHeight"},
                                                      {f.hcName, "hcName"},
                                                      {f.btCopy, "btCopy"},
                                                      {f.hcBaseMail, "hcBaseMail"},
                                                      {f.btnWSkript, "btnWSkript"},
                                                      {f.btCopyScript, "btCopyScript"},
                                                      {f.rbScriptShort, "rbScriptShort"},
                                                      {f.rbScriptLong, "rbScriptLong"},
                                                      {f.hcDir, "hcDir"},
                                                      {f.meHelp, "meHelp"},
                                                      {f.btEnde, "btEnde"},
                                                      {f.btInfo, "btInfo"}};
    for (const auto& [widget, name] : names)
        if (widget->hasFocus())
            return name;
    return "(other)";
}

// Presses Tab the given number of times and notes where the focus lands after each press. The
// control it starts from is not in the result. Some widget must have the focus on entry, as the
// key goes to focusWidget().
std::vector<std::string> TabWalk(THauptForm& form, int steps) {
    std::vector<std::string> seen;
    for (int i = 0; i < steps; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        seen.push_back(FocusName(form));
    }
    return seen;
}

// The key of a fragment's coded address: the first number after "Decode('...','".
int FragmentKey(const QString& fragment) {
    // The last ",'" is taken, so the same two characters in an earlier argument do not mislead;
    // adding 2 steps over them to the first digit. In "Decode('x','200:169:166')" the key is 200,
    // the text up to the first colon.
    const qsizetype start = fragment.lastIndexOf(QStringLiteral(",'")) + 2;
    return fragment.mid(start, fragment.indexOf(QLatin1Char(':'), start) - start).toInt();
}

// The address that the fragment's coded address gives back.
QString DecodedAddress(const QString& fragment) {
    // The numbers run up to the closing quote. The first is the key and the others are characters,
    // each XORed with it: "200:169:166" gives 200^169 = 97 and 200^166 = 110, so "an".
    const qsizetype start = fragment.lastIndexOf(QStringLiteral(",'")) + 2;
    const QStringList numbers = fragment.mid(start, fragment.indexOf(QLatin1Char('\''), start) - start).split(':');
    QString address;
    for (qsizetype i = 1; i < numbers.size(); ++i)
        address += QChar(numbers[i].toInt() ^ numbers[0].toInt());
    return address;
}

// Records which of the watched widgets ever got the focus.
class FocusRecorder : public QObject {
public:
    explicit FocusRecorder(const QList<QWidget*>& widgets) {
        for (QWidget* widget : widgets)
            widget->installEventFilter(this);
    }
    // In the order of the events; a widget that gets the focus twice is listed twice.
    QList<QObject*> focused;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn)
            focused += watched;
        // Returning false passes the event on, so watching does not change how the widgets behave.
        return false;
    }
};

// tabRect() is in the coordinates of the tab bar, so the click goes to the tab bar and not to the
// QTabWidget.
void ClickTab(QTabWidget* pages, int index) {
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(index).center());
}

} // namespace

using HauptFormTest = FormFixture;

TEST_F(HauptFormTest, StartsOnTheCodingPageWithDefaultsAndTheFocusInTheDescription) {
    Q_UNUSED(TestVersionRecord);
    auto form = OpenForm();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Zandrel (Version 2.0.0)"));
    EXPECT_EQ(form->pcMain->currentWidget(), form->tsCode);
    EXPECT_EQ(form->pcHinweis->currentWidget(), form->tsText);
    EXPECT_TRUE(Focused(form->hcHinweis)) << FocusName(*form);

    EXPECT_EQ(form->udWidth->value(), 20);
    EXPECT_EQ(form->udHeight->value(), 15);
    EXPECT_EQ(form->edWidth->text(), QStringLiteral("20"));
    EXPECT_TRUE(form->rbScriptShort->isChecked());
    EXPECT_FALSE(form->rbScriptLong->isChecked());
    for (THistoryCombo* field : {form->hcBaseMail, form->hcHinweis, form->hcImage, form->hcName, form->hcDir}) {
        EXPECT_TRUE(field->currentText().isEmpty());
        EXPECT_EQ(field->MaxItems(), 15);
    }

    // Fixed size, minimisable, not maximisable.
    EXPECT_EQ(form->size(), QSize(341, 261));
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_TRUE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);

    EXPECT_EQ(form->IniName, form->AppPath + QStringLiteral("HauptFormTest.ini"));
    EXPECT_EQ(form->AppPath, homePath(QStringLiteral(".config/")));
}

TEST_F(HauptFormTest, TabGoesThroughTheCodingPageThenTheButtons) {
    auto form = OpenForm();
    // The walk starts from hcHinweis, which has the focus on opening. Six steps reach the outer
    // tabs, and two more lead back to hcHinweis, so the ring has eight stops.
    EXPECT_EQ(TabWalk(*form, 6),
              (std::vector<std::string>{"hcName", "btCopy", "hcBaseMail", "btEnde", "btInfo", "pcMain"}));
    EXPECT_EQ(TabWalk(*form, 2), (std::vector<std::string>{"pcHinweis", "hcHinweis"}));
}

TEST_F(HauptFormTest, TabOnTheIconPageGoesThroughPathWidthAndHeight) {
    auto form = OpenForm();
    form->pcHinweis->setCurrentWidget(form->tsImage);
    form->hcImage->setFocus();
    EXPECT_EQ(TabWalk(*form, 4), (std::vector<std::string>{"udWidth", "udHeight", "hcName", "btCopy"}));
}

TEST_F(HauptFormTest, TabOnTheScriptPageFollowsItsOwnOrder) {
    auto form = OpenForm();
    form->pcMain->setCurrentWidget(form->tsScript);
    form->btnWSkript->setFocus();
    const auto walk = TabWalk(*form, 4);
    // Of the two exclusive radio buttons only the selected one takes the focus from Tab.
    EXPECT_EQ(walk, (std::vector<std::string>{"btCopyScript", "rbScriptShort", "hcDir", "btEnde"}));
}

TEST_F(HauptFormTest, CopyWithBothAddressFieldsEmptyDoesNothing) {
    auto form = OpenForm();
    form->hcHinweis->setEditText(QStringLiteral("a description"));
    form->hcBaseMail->setFocus();
    form->btCopy->click(); // as by its shortcut: a mouse click would focus the button itself
    EXPECT_EQ(Clipboard(), QStringLiteral("clipboard before"));
    EXPECT_TRUE(Focused(form->hcBaseMail)) << FocusName(*form);
}

TEST_F(HauptFormTest, CopyOnTheDescriptionPagePutsTheFragmentOnTheClipboard) {
    struct Case {
        QString name, base, hint;
    };
    // The cases cover both address parts filled, an empty name with an empty description, an empty
    // base, quotes in the description, and ampersands in the address. One filled address part is
    // enough for copying.
    const Case cases[] = {
        {QStringLiteral("anna"), QStringLiteral("@example.org"), QStringLiteral("Write to Anna")},
        {QString(), QStringLiteral("info@example.org"), QString()},
        {QStringLiteral("bob"), QString(), QStringLiteral("Bob's \"page\"")},
        {QStringLiteral("jo"), QStringLiteral("@x.org?subject=a&body=b&quot;"), QStringLiteral("Mail")},
    };
    auto form = OpenForm();
    for (const Case& c : cases) {
        form->hcName->setEditText(c.name);
        form->hcBaseMail->setEditText(c.base);
        form->hcHinweis->setEditText(c.hint);
        // Moves the focus away from the description, so that the check after the click shows that
        // copying put it back.
        form->hcBaseMail->setFocus();
        QTest::mouseClick(form->btCopy, Qt::LeftButton);

        const QString fragment = Clipboard();
        // The key is not known in advance, so it is read from the copied fragment; coding the same
        // address again with it must give the same text. The range 128 to 255 is part of the
        // check.
        const int key = FragmentKey(fragment);
        EXPECT_GE(key, 128);
        EXPECT_LE(key, 255);
        EXPECT_EQ(fragment, AddressFragment(c.hint, CodeScriptAddress(c.name + c.base, key))) << fragment.toStdString();
        EXPECT_TRUE(Focused(form->hcHinweis)) << FocusName(*form);
        EXPECT_EQ(form->hcName->currentText(), c.name);
    }
}

// Content whose markup reaches past the link gets the reason that "zandrel code" gives, and the
// choice to copy it all the same or to go back to the field.
TEST_F(HauptFormTest, CopyAsksBeforeItCopiesContentThatTheCodeCommandRefuses) {
    struct Case {
        QString hint;
        const char* answer; // the button pressed in the box; nullptr: no box
        const char* reason;
    };
    // The positions in the reasons count from 1: in "Write <b>Mail" six characters come before the
    // tag, so it is at 7; in "Mail</b>" the tag is at 5.
    const Case cases[] = {
        {QStringLiteral("Write to <b>Anna</b>"), nullptr, ""},
        {QStringLiteral("Write <b>Mail"), "Back to the field",
         "The link content's markup reaches past the link at character 7 (\"<b>Mail\"): an element is left open"},
        {QStringLiteral("Mail</b>"), "Copy anyway",
         "The link content's markup reaches past the link at character 5 (\"</b>\"): a browser would drop, move or "
         "rewrite this markup"},
    };
    auto form = OpenForm();
    form->hcName->setEditText(QStringLiteral("anna"));
    form->hcBaseMail->setEditText(QStringLiteral("@example.org"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hint.toStdString());
        // Set again in each round, or the fragment copied in the round before would hide whether
        // this one copied.
        QGuiApplication::clipboard()->setText(QStringLiteral("clipboard before"));
        form->hcHinweis->setEditText(c.hint);
        form->hcName->setFocus();
        QString title, message;
        QStringList buttons;
        bool answered = false;
        // Armed just for the cases that expect a box. Answering from inside the box's loop is
        // needed because the click below does not return before it closes.
        if (c.answer)
            WhenModal([](QWidget* window) { return qobject_cast<TSelectDialog*>(window) != nullptr; },
                      [&](QWidget* window) {
                          auto* box = qobject_cast<TSelectDialog*>(window);
                          title = box->windowTitle();
                          message = box->stCaption->text();
                          for (QPushButton* button : box->Buttons)
                              buttons << button->text();
                          answered = ClickButton(box, QLatin1String(c.answer));
                      });
        QTest::mouseClick(form->btCopy, Qt::LeftButton);

        EXPECT_EQ(TopLevels<TSelectDialog>().size(), 0);
        if (!c.answer) {
            EXPECT_EQ(Clipboard(),
                      AddressFragment(c.hint, CodeScriptAddress("anna@example.org", FragmentKey(Clipboard()))));
            continue;
        }
        EXPECT_TRUE(answered);
        EXPECT_EQ(title, QStringLiteral("Link content"));
        EXPECT_TRUE(message.startsWith(QLatin1String(c.reason))) << message.toStdString();
        EXPECT_EQ(buttons, (QStringList{"Copy anyway", "Back to the field"}));
        const bool copied = std::string(c.answer) == "Copy anyway";
        // Compares two yes-or-no values: the clipboard still holds the old text exactly when the
        // answer was to go back.
        EXPECT_EQ(Clipboard() == QStringLiteral("clipboard before"), !copied) << Clipboard().toStdString();
        if (copied) {
            EXPECT_EQ(Clipboard(),
                      AddressFragment(c.hint, CodeScriptAddress("anna@example.org", FragmentKey(Clipboard()))));
        }
        // The window has the focus back once it is active again.
        EXPECT_EQ(form->focusWidget(), form->hcHinweis);
        if (!copied) {
            // Cursor positions count from 0, so 6 is just before the tag that the message places
            // at character 7.
            EXPECT_EQ(form->hcHinweis->lineEdit()->cursorPosition(), 6) << "at the markup at fault";
        }
        EXPECT_EQ(form->hcHinweis->currentText(), c.hint);
        // Makes the window active again after the box, so that setFocus() and the click work in
        // the next round.
        QApplication::setActiveWindow(form.get());
    }
}

// The decoder writes the address through document.write: an "&" after the last "@" must reach it
// as "&amp;", or "&quot;" would end the href.
TEST_F(HauptFormTest, CopyWritesTheAmpersandsOfTheHeadersAsReferences) {
    auto form = OpenForm();
    form->hcName->setEditText(QStringLiteral("jo"));
    form->hcBaseMail->setEditText(QStringLiteral("@x.org?subject=a&body=b&quot;"));
    form->btCopy->click();
    // Both ampersands of the address are changed: "&body" becomes "&amp;body" and "&quot;" becomes
    // "&amp;quot;".
    EXPECT_EQ(DecodedAddress(Clipboard()), QStringLiteral("jo@x.org?subject=a&amp;body=b&amp;quot;"));
}

TEST_F(HauptFormTest, CopyOnTheIconPageUsesTheImageTagWithTheSpinnerValues) {
    auto form = OpenForm();
    form->hcName->setEditText(QStringLiteral("anna"));
    form->hcBaseMail->setEditText(QStringLiteral("@example.org"));
    // The description holds text too, so the test shows that the page on view decides which
    // content is used.
    form->hcHinweis->setEditText(QStringLiteral("not this"));
    form->pcHinweis->setCurrentWidget(form->tsImage);
    form->hcImage->setEditText(QStringLiteral("img/mail.png"));
    form->udWidth->setValue(33);
    form->udHeight->setValue(1000);
    form->hcName->setFocus();
    QTest::mouseClick(form->btCopy, Qt::LeftButton);

    const QString fragment = Clipboard();
    EXPECT_EQ(fragment, AddressFragment(ImageTag(QStringLiteral("img/mail.png"), 33, 1000),
                                        CodeScriptAddress(QStringLiteral("anna@example.org"), FragmentKey(fragment))));
    EXPECT_TRUE(Focused(form->hcImage)) << FocusName(*form);
}

TEST_F(HauptFormTest, SpinnersStayWithinTenToAThousand) {
    auto form = OpenForm();
    for (QSpinBox* spinner : {form->udWidth, form->udHeight}) {
        // Values set from code go to the nearer limit, 5 to 10 and 5000 to 1000, and a step at a
        // limit does not wrap round.
        spinner->setValue(5);
        EXPECT_EQ(spinner->value(), 10);
        spinner->stepBy(-1);
        EXPECT_EQ(spinner->value(), 10);
        spinner->setValue(5000);
        EXPECT_EQ(spinner->value(), 1000);
        spinner->stepBy(1);
        EXPECT_EQ(spinner->value(), 1000);
    }
    // A number typed into the edit field becomes the position; digits beyond the range are refused.
    form->pcHinweis->setCurrentWidget(form->tsImage);
    form->udWidth->setFocus();
    form->edWidth->selectAll();
    QTest::keyClicks(form->edWidth, QStringLiteral("250"));
    EXPECT_EQ(form->udWidth->value(), 250);
    form->edWidth->selectAll();
    // Three digits give 999, which is in range; a fourth would make 9999. The check leaves open
    // which value remains, as long as it does not pass 1000.
    QTest::keyClicks(form->edWidth, QStringLiteral("9999"));
    EXPECT_LE(form->udWidth->value(), 1000);
}

TEST_F(HauptFormTest, AboutBoxShowsNameVersionDateCopyrightAndContact) {
    auto form = OpenForm();
    const QString line1 = QStringLiteral("Zandrel (Version 2.0.0) - ") + form->ProgVersDate;
    const QString expected = line1 + QStringLiteral("\r\n" ZANDREL_COPYRIGHT "\r\nE-Mail: " ZANDREL_CONTACT);
    EXPECT_EQ(form->AboutText(), expected);
    EXPECT_FALSE(form->ProgVersDate.isEmpty());

    BoxWatch watch;
    QTest::mouseClick(form->btInfo, Qt::LeftButton);
    ASSERT_EQ(watch.boxes().size(), 1);
    EXPECT_EQ(watch.boxes()[0].title, form->windowTitle());
    EXPECT_EQ(QString(watch.boxes()[0].text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
              QString(expected).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

TEST_F(HauptFormTest, SaveWritesTheDecoderIntoTheDirectory) {
    auto form = OpenForm();
    QDir(workPath()).mkdir(QStringLiteral("site"));
    // The same directory without and with the slash at its end; both must lead to site/decode.js.
    const QStringList typed{workPath(QStringLiteral("site")), workPath(QStringLiteral("site/"))};
    for (const QString& dir : typed) {
        // Otherwise the second round could pass on the file of the first.
        QFile::remove(workPath(QStringLiteral("site/decode.js")));
        form->hcDir->setEditText(dir);
        BoxWatch watch;
        QTest::mouseClick(form->btnWSkript, Qt::LeftButton);
        EXPECT_TRUE(watch.boxes().isEmpty());
        EXPECT_EQ(ReadFileBytes(workPath(QStringLiteral("site/decode.js"))), DecoderFileText().toLatin1());
    }

    // An empty field saves into the working directory.
    form->hcDir->setEditText(QString());
    QTest::mouseClick(form->btnWSkript, Qt::LeftButton);
    EXPECT_EQ(ReadFileBytes(workPath(QStringLiteral("decode.js"))), DecoderFileText().toLatin1());
    EXPECT_EQ(form->hcDir->count(), 0);
}

TEST_F(HauptFormTest, SaveIntoAMissingDirectoryShowsAnErrorBox) {
    auto form = OpenForm();
    const QString missing = workPath(QStringLiteral("no/such/dir"));
    form->hcDir->setEditText(missing);
    BoxWatch watch;
    QTest::mouseClick(form->btnWSkript, Qt::LeftButton);
    ASSERT_EQ(watch.boxes().size(), 1);
    // The slash between directory and file name is added by the window, since the typed path ends
    // without one.
    EXPECT_EQ(watch.boxes()[0].text, QStringLiteral("Could not write file: \"") + missing +
                                         QStringLiteral("/decode.js\"!\nNo such file or directory"));
    EXPECT_EQ(watch.boxes()[0].icon, QMessageBox::Critical);
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(HauptFormTest, CopyScriptTakesTheChosenVariant) {
    auto form = OpenForm();
    form->pcMain->setCurrentWidget(form->tsScript);
    QTest::mouseClick(form->btCopyScript, Qt::LeftButton);
    EXPECT_EQ(Clipboard(), ScriptTagText());

    QTest::mouseClick(form->rbScriptLong, Qt::LeftButton);
    EXPECT_TRUE(form->rbScriptLong->isChecked());
    EXPECT_FALSE(form->rbScriptShort->isChecked());
    QTest::mouseClick(form->btCopyScript, Qt::LeftButton);
    EXPECT_EQ(Clipboard(), InlineScriptText());
}

TEST_F(HauptFormTest, ManualComesFromTheWorkingDirectoryFirstElseFromBesideTheProgram) {
    // This test runs in the build's folder of executables, which holds the build's copy.
    const QString buildCopy = ReadManualText(ProgramDir + ManualFileName);
    // Ends the test if the build's copy is missing, since empty texts would compare as equal
    // below.
    ASSERT_TRUE(buildCopy.contains(QStringLiteral("Zandrel"))) << ProgramDir.toStdString();
    {
        auto form = OpenForm();
        EXPECT_EQ(form->meHelp->toPlainText(), buildCopy);
        EXPECT_TRUE(form->meHelp->isReadOnly());
        EXPECT_EQ(form->meHelp->lineWrapMode(), QPlainTextEdit::NoWrap);
    }
    // The working directory is workPath(), so this file must now win over the copy beside the
    // program.
    WriteFileBytes(workPath(QStringLiteral("Zandrel.txt")), "First line\r\nSecond line, rather long\r\n");
    {
        // The text cannot be changed, but it can be selected and copied.
        auto form = OpenForm();
        EXPECT_EQ(form->meHelp->toPlainText(), QStringLiteral("First line\nSecond line, rather long\n"));
        form->pcMain->setCurrentWidget(form->tsHelp);
        form->meHelp->setFocus();
        QTest::keyClicks(form->meHelp, QStringLiteral("typed"));
        QTest::keyClick(form->meHelp, Qt::Key_Delete);
        EXPECT_EQ(form->meHelp->toPlainText(), QStringLiteral("First line\nSecond line, rather long\n"));
        QTest::keyClick(form->meHelp, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(form->meHelp, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(Clipboard(), QStringLiteral("First line\nSecond line, rather long\n"));
    }
    // A program without a manual anywhere near it, started elsewhere: the page stays empty.
    const QString realProgram = ProgramFile;
    QDir(workPath()).mkdir(QStringLiteral("elsewhere"));
    // The working directory moves away from the Zandrel.txt written above, and the program path is
    // set to a folder without a manual; both places must lack one for the page to stay empty.
    QDir::setCurrent(workPath(QStringLiteral("elsewhere")));
    InitProgramPaths(workPath(QStringLiteral("bin/")) + ProgramName);
    auto form = OpenForm();
    // Put back at once: the paths are global, and later tests of the same process need the real
    // ones. The window has read its manual by then.
    InitProgramPaths(realProgram);
    EXPECT_TRUE(form->meHelp->toPlainText().isEmpty());
}

// The manual page has no horizontal scroll bar and wraps no line: every line of each shipped manual
// fits the box as the window's font draws it.
TEST_F(HauptFormTest, EveryLineOfTheShippedManualsFitsTheManualBox) {
    auto form = OpenForm();
    form->pcMain->setCurrentWidget(form->tsHelp);
    // Lets pending events run, so that the page just shown has its final layout before it is
    // measured.
    QTest::qWait(0);
    const QPlainTextEdit& box = *form->meHelp;
    EXPECT_EQ(box.geometry(), QRect(5, 5, 306, 166));
    EXPECT_EQ(box.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // The room for text is the viewport less the document margin on both sides and one pixel for
    // the cursor. With a viewport of 300 and a margin of 4 that is 300 - 8 - 1 = 291.
    const int room = box.viewport()->width() - 2 * qCeil(box.document()->documentMargin()) - 1; // the cursor
    const QFontMetrics metrics(box.font());
    EXPECT_GT(room, 250);
    for (const QString& name : {ManualFileName, ManualFileNameIn(QStringLiteral("de"))}) {
        const QString text = ReadManualText(ProgramDir + name);
        // An empty text would give one empty line, which fits, and the test would pass without
        // having measured anything.
        ASSERT_FALSE(text.isEmpty()) << name.toStdString();
        int lineNumber = 0;
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            ++lineNumber;
            EXPECT_LE(metrics.horizontalAdvance(line), room)
                << name.toStdString() << ":" << lineNumber << ": " << line.toStdString();
        }
    }
}

TEST_F(HauptFormTest, UnreadableManualIsReportedAndTheWindowStillOpens) {
    // A named pipe has the manual's name but is no regular file. Opening one for reading normally
    // waits for a writer, so the window has to report it and not hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(workPath(QStringLiteral("Zandrel.txt"))).constData(), 0644), 0);
    ReportRecorder reports;
    auto form = OpenForm();
    ASSERT_EQ(reports.messages().size(), 1);
    EXPECT_TRUE(reports.messages()[0].contains(QStringLiteral("Zandrel.txt")));
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->meHelp->toPlainText().isEmpty());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Zandrel (Version 2.0.0)"));
}

TEST_F(HauptFormTest, EndButtonClosesTheWindow) {
    auto form = OpenForm();
    QTest::mouseClick(form->btEnde, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(HauptFormTest, EveryControlLiesInsideItsPageAndNoCaptionIsCut) {
    auto form = OpenForm();
    ExpectWholeLayout(*form);
}

TEST_F(HauptFormTest, BrowseStartsAtTheNearestExistingDirectoryAndTakesTheChosenOne) {
    auto form = OpenForm();
    TShellDirDialog dialog;
    ShellDirDialog = &dialog;
    QDir(workPath()).mkdir(QStringLiteral("site"));
    // Of this path just site exists, so it is the nearest directory the dialog can start in.
    const QString typed = workPath(QStringLiteral("site/not/yet"));

    // Closing the dialog from inside its own loop, with OK or Cancel, once it shows.
    const auto closeWith = [&dialog](bool ok, QString* title) {
        // Must be called before each click on btDir and answers one showing. title has to outlive
        // the click, as it is filled while the dialog is open.
        WhenModal([&dialog](QWidget* window) { return window == &dialog; },
                  [&dialog, ok, title](QWidget*) {
                      *title = dialog.windowTitle();
                      ok ? dialog.accept() : dialog.reject();
                  });
    };

    QString title;
    form->hcDir->setEditText(typed);
    closeWith(false, &title);
    QTest::mouseClick(form->btDir, Qt::LeftButton);
    EXPECT_EQ(title, QStringLiteral("Select directory with HTML files"));
    EXPECT_EQ(form->hcDir->currentText(), typed);

    closeWith(true, &title);
    QTest::mouseClick(form->btDir, Qt::LeftButton);
    // OK without a choice in the tree gives the directory the dialog started in, with a slash at
    // its end.
    EXPECT_EQ(form->hcDir->currentText(), workPath(QStringLiteral("site/")));
    ShellDirDialog = nullptr;
}

TEST_F(HauptFormTest, AltBOpensTheDirectoryDialogWhileTheScriptPageShowsWithoutChangingTheTabOrder) {
    auto form = OpenForm();
    TShellDirDialog dialog;
    ShellDirDialog = &dialog;
    int shown = 0;
    const auto countShowing = [&] {
        WhenModal([&dialog](QWidget* window) { return window == &dialog; },
                  [&dialog, &shown](QWidget*) {
                      ++shown;
                      dialog.reject();
                  });
    };

    countShowing(); // a showing now would be answered, and counted
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_B, Qt::AltModifier);
    EXPECT_EQ(shown, 0) << "the coding page shows: the shortcut is not for it";

    ClickTab(form->pcMain, 1);
    // The shortcut must work on the script page from the tabs, from a field and from a button
    // alike.
    const QList<QWidget*> focuses{form->pcMain->tabBar(), form->hcDir, form->btnWSkript};
    for (QWidget* focus : focuses) {
        // The handler armed for the coding page was not used up, as no dialog came, and it serves
        // the first round. Arming another then would leave two waiting.
        if (focus != focuses.first())
            countShowing();
        QApplication::setActiveWindow(form.get()); // back from the dialog
        focus->setFocus();
        shown = 0;
        QTest::keyClick(focus, Qt::Key_B, Qt::AltModifier);
        EXPECT_EQ(shown, 1) << FocusName(*form);
    }
    // Being out of the Tab order is what keeps btDir out of the walk over the script page; the
    // shortcut reaches it all the same.
    EXPECT_EQ(form->btDir->focusPolicy(), Qt::NoFocus);
    ShellDirDialog = nullptr;
}

TEST_F(HauptFormTest, AClickOnATabGivesTheFocusToTheTabsAndPassesThroughNoField) {
    auto form = OpenForm();
    form->hcName->setEditText(QStringLiteral("bert"));
    // Watches the controls the focus might pass through on the way to the tabs. hcHinweis is not
    // among them, as it has the focus at the start.
    FocusRecorder recorder({form->hcImage, form->udWidth, form->udHeight, form->hcName, form->btCopy, form->hcBaseMail,
                            form->btnWSkript, form->btCopyScript, form->hcDir});

    ClickTab(form->pcHinweis, 1);
    EXPECT_EQ(form->pcHinweis->currentWidget(), form->tsImage);
    EXPECT_TRUE(form->pcHinweis->tabBar()->hasFocus()) << FocusName(*form);
    EXPECT_EQ(form->hcName->count(), 0) << "the name part went into its history without being typed";

    ClickTab(form->pcMain, 1);
    EXPECT_EQ(form->pcMain->currentWidget(), form->tsScript);
    EXPECT_TRUE(form->pcMain->tabBar()->hasFocus()) << FocusName(*form);
    // If the focus had landed on btnWSkript, Space would press it and write decode.js into the
    // working directory.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_FALSE(QFileInfo::exists(workPath(QStringLiteral("decode.js"))));
    EXPECT_TRUE(recorder.focused.isEmpty());
}

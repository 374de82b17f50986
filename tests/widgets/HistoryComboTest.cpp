/*
 * Drives an editable combo box that remembers the texts entered in it, first through real focus
 * changes in a window, then by direct calls, and last bound to a section of a settings file.
 * Leaving the field puts its text on top of the history list, UpdateList copies that list into the
 * drop-down, and the style follows from whether there are entries. A bound field writes its
 * history back when it is destroyed, so the file tests end the field in an inner scope and read
 * the file after it.
 */
#include "widgets/HistoryCombo.h"

#include "support/Printers.h"
#include "support/ReportRecorder.h"
#include "support/TestEnv.h"
#include "util/Errors.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QStyleOptionComboBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// What the history list holds, while Shown gives what the drop-down offers. The two are separate
// copies and can differ until UpdateList runs, so tests check the one they mean.
QStringList Entries(const THistoryCombo& combo) {
    return combo.HistoryList()->Texts();
}

QStringList Shown(const THistoryCombo& combo) {
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i)
        texts.append(combo.itemText(i));
    return texts;
}

// Asks the field's own style where it would draw the arrow; an empty rectangle means that there is
// none. initFrom fills in only what all widgets share, so the combo box parts of the option are
// set by hand.
QRect ArrowRect(THistoryCombo& combo) {
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = true;
    option.frame = true;
    option.subControls = QStyle::SC_All;
    return combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, &combo);
}

// A window with a history field and a plain edit field to move the focus to.
class HistoryComboFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The window is the parent of the layout and both fields, so its destruction at the end of
        // the test deletes them.
        auto* layout = new QHBoxLayout(&window);
        other = new QLineEdit(&window); // first in the focus chain: the window starts with it
        combo = new THistoryCombo(&window);
        layout->addWidget(combo);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        // A widget has the focus only in the active window; without this wait the hasFocus checks
        // of Enter and Leave could fail by chance.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        other->setFocus(Qt::OtherFocusReason);
    }

    // The text is set before the focus comes, so it is the text at entering that Modified compares
    // with later. A failed ASSERT here ends only this helper, not the test that called it.
    void Enter(const QString& textBefore) {
        combo->setEditText(textBefore);
        combo->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(combo->hasFocus());
    }
    // Tab is a reason that counts as leaving; a popup or a change of window does not.
    void Leave() {
        other->setFocus(Qt::TabFocusReason);
        ASSERT_FALSE(combo->hasFocus());
    }

    QWidget window;
    THistoryCombo* combo = nullptr;
    QLineEdit* other = nullptr;
};

} // namespace

// Goes through real key events, so that the Tab key itself has to move the focus and trigger the
// update.
TEST_F(HistoryComboFixture, TabToAnotherControlAddsTheText) {
    Enter("");
    QTest::keyClicks(combo, "typed");
    QTest::keyClick(combo, Qt::Key_Tab);
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(Entries(*combo), QStringList({"typed"}));
    EXPECT_EQ(Shown(*combo), QStringList({"typed"}));
    EXPECT_EQ(combo->currentText(), "typed");
    EXPECT_EQ(combo->Style(), csDropDown);
}

// A known text is moved, not added a second time: "b" out of c, b, a gives b, c, a.
TEST_F(HistoryComboFixture, LeavingMovesAKnownOrPickedTextToTheTop) {
    combo->AssignList(TStringList{"c", "b", "a"});
    Enter("b");
    Leave();
    EXPECT_EQ(Entries(*combo), QStringList({"b", "c", "a"}));

    Enter("");
    // The drop-down now shows b, c, a, so index 2 is "a".
    combo->setCurrentIndex(2); // picked from the drop-down
    Leave();
    EXPECT_EQ(Entries(*combo), QStringList({"a", "b", "c"}));
    EXPECT_EQ(combo->currentText(), "a");
}

// An empty text is not stored, but UpdateList still runs on leaving, and with no entries it turns
// the style to csSimple.
TEST_F(HistoryComboFixture, LeavingWithAnEmptyTextAddsNothingButSetsTheStyle) {
    EXPECT_EQ(combo->Style(), csDropDown);
    Enter("");
    Leave();
    EXPECT_EQ(combo->HistoryList()->Count(), 0);
    EXPECT_EQ(combo->Style(), csSimple);
}

// If one of these focus losses counted as leaving, "typed" would be in the history before the real
// Leave at the end.
TEST_F(HistoryComboFixture, OpeningThePopupOrLosingTheWindowIsNotLeaving) {
    combo->AddItem("entry");
    Enter("typed");
    combo->showPopup();
    // The waits let the focus events of opening and closing the popup arrive before the test goes
    // on.
    QTest::qWait(50);
    combo->hidePopup();
    QTest::qWait(50);

    QWidget otherWindow;
    otherWindow.show();
    otherWindow.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&otherWindow));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_TRUE(combo->hasFocus());

    // the same reasons sent directly, for platforms that move no focus here
    QFocusEvent popupOut(QEvent::FocusOut, Qt::PopupFocusReason);
    // sendEvent delivers at once, so the check of the entries below already sees the effect.
    QApplication::sendEvent(combo, &popupOut);
    QFocusEvent windowOut(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(combo, &windowOut);
    EXPECT_EQ(Entries(*combo), QStringList({"entry"}));

    Leave();
    EXPECT_EQ(Entries(*combo), QStringList({"typed", "entry"}));
}

// If the window's return counted as entering, "xyz" would become the text to compare with, and
// Modified would be false after leaving.
TEST_F(HistoryComboFixture, ReturningFromAnotherWindowIsNotEnteringForModified) {
    Enter("abc");
    combo->setEditText("xyz");
    QFocusEvent windowOut(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(combo, &windowOut);
    QFocusEvent windowIn(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(combo, &windowIn);
    Leave();
    EXPECT_TRUE(combo->Modified()); // still compared with the text at entering
}

// "ABC" against "abc" is no change, as letter case is ignored.
TEST_F(HistoryComboFixture, ModifiedComparesWithTheTextAtTheFirstEnteringWithoutCase) {
    Enter("abc");
    combo->setEditText("ABC");
    Leave();
    EXPECT_FALSE(combo->Modified());

    // Modified is false at this point, so entering takes "ABC" as the new text to compare with,
    // and "abd" differs from it.
    Enter("ABC");
    combo->setEditText("abd");
    Leave();
    EXPECT_TRUE(combo->Modified());

    // while Modified is true, entering keeps the text of the first entering
    Enter("abd");
    // Compared with the kept "ABC" this is no change; compared with "abd", the text at this
    // entering, it would be one.
    combo->setEditText("abc");
    Leave();
    EXPECT_FALSE(combo->Modified());

    combo->setModified(false);
    Enter("new");
    Leave();
    EXPECT_FALSE(combo->Modified());
}

// Leaving still compares the texts, but neither stores the new one nor refreshes the drop-down.
TEST_F(HistoryComboFixture, WithoutAutoUpdateLeavingOnlySetsModified) {
    combo->setAutoUpdate(false);
    Enter("a");
    combo->setEditText("b");
    Leave();
    EXPECT_TRUE(combo->Modified());
    EXPECT_EQ(combo->HistoryList()->Count(), 0);
    EXPECT_EQ(combo->Style(), csDropDown); // no UpdateList ran
}

// The entry "ABC" matches what is typed and must not replace its letters. Return stores nothing,
// unlike in a plain editable QComboBox; only leaving does, and there "abc" takes the place of
// "ABC", since entries that differ only in case count as the same.
TEST_F(HistoryComboFixture, CompletionKeepsTheLetterCaseTyped) {
    combo->AddItem("ABC");
    Enter("");
    QTest::keyClicks(combo, "abc");
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_EQ(combo->currentText(), "abc");
    EXPECT_EQ(Shown(*combo), QStringList({"ABC"}));
    Leave();
    EXPECT_EQ(Entries(*combo), QStringList({"abc"}));
}

// Gives the index of the first entry that begins with the text, or -1. "b" occurs inside both
// entries but begins neither, and "abcd" is longer than its match.
TEST(HistoryComboTest, FindItemMatchesTheBeginningWithoutCase) {
    THistoryCombo combo;
    combo.AssignList(TStringList{"xab", "Abc"});
    struct Case {
        const char* text;
        int found;
    };
    const Case cases[] = {{"ab", 1}, {"AB", 1}, {"", 0}, {"X", 0}, {"abcd", -1}, {"b", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(combo.FindItem(c.text), c.found) << c.text;
    // An empty text matches the first entry, so it finds nothing only when there are no entries.
    EXPECT_EQ(THistoryCombo().FindItem(""), -1);
}

TEST(HistoryComboTest, UpdateListReplacesTheEntriesUnderTheUnchangedText) {
    THistoryCombo combo;
    combo.setEditText("typed");
    combo.AddItem("other"); // the first entries would take over the text of a plain combo box
    EXPECT_EQ(combo.currentText(), "typed");
    combo.setEditText("abC");
    // Setting the edit text anew would move the cursor to the end; a cursor at 1 shows whether the
    // refresh puts it back.
    combo.lineEdit()->setCursorPosition(1);
    combo.AddItem("ABC");
    combo.AddItem("x");
    EXPECT_EQ(combo.currentText(), "abC");
    EXPECT_EQ(combo.lineEdit()->cursorPosition(), 1);
    EXPECT_EQ(Shown(combo), QStringList({"x", "ABC", "other"}));

    QObject object;
    // The object travels with its entry into the item data of the drop-down, where itemData finds
    // it.
    combo.AddItemObject("o", &object);
    EXPECT_EQ(combo.itemData(0).value<QObject*>(), &object);
    // Deleting ignores case as well: "abc" removes "ABC", while the text in the edit field stays.
    combo.DeleteItem("abc");
    EXPECT_EQ(Shown(combo), QStringList({"o", "x", "other"}));
    EXPECT_EQ(combo.currentText(), "abC");
}

TEST(HistoryComboTest, StylesFollowTheEntriesAndReadOnly) {
    THistoryCombo combo;
    // The width is set once and kept, so the edges measured below differ only through the style.
    combo.resize(200, combo.sizeHint().height());
    combo.show();
    EXPECT_EQ(combo.Style(), csDropDown);
    const QRect dropDownArrow = ArrowRect(combo);
    const QRect dropDownEdit = combo.lineEdit()->geometry();
    const int dropDownEditRight = dropDownEdit.right();
    EXPECT_FALSE(dropDownArrow.isEmpty());

    // The history is empty, but the style changes only now, when UpdateList looks at it.
    combo.UpdateList();
    EXPECT_EQ(combo.Style(), csSimple);
    EXPECT_TRUE(ArrowRect(combo).isEmpty());
    EXPECT_GT(combo.lineEdit()->geometry().right(), dropDownEditRight);
    // Only the arrow's place changes hands: the text does not move.
    EXPECT_EQ(combo.lineEdit()->geometry().topLeft(), dropDownEdit.topLeft());
    EXPECT_EQ(combo.lineEdit()->geometry().height(), dropDownEdit.height());
    // In csSimple there is no list to open, so showPopup must do nothing.
    combo.showPopup();
    EXPECT_FALSE(combo.view()->isVisible());

    combo.AddItem("a");
    EXPECT_EQ(combo.Style(), csDropDown);
    EXPECT_EQ(combo.lineEdit()->geometry().right(), dropDownEditRight);

    // Read-only here means csSimple without a drop-down: the text can still be edited, and the
    // entry is kept for the way back.
    combo.setReadOnly(true);
    EXPECT_EQ(combo.Style(), csSimple);
    EXPECT_FALSE(combo.lineEdit()->isReadOnly());
    EXPECT_EQ(combo.count(), 1);
    combo.setReadOnly(false);
    EXPECT_EQ(combo.Style(), csDropDown);
    combo.showPopup();
    EXPECT_TRUE(combo.view()->isVisible());
    combo.hidePopup();
}

// setMaxItems cuts the history list at once, from ten to five, but the drop-down keeps its ten
// items until the next UpdateList.
TEST(HistoryComboTest, MaxItemsCutsTheHistoryAndTheEntriesFollowLater) {
    THistoryCombo combo;
    EXPECT_EQ(combo.MaxItems(), 15);
    TStringList ten;
    for (int i = 0; i < 10; ++i)
        ten.Add(QString::number(i));
    combo.AssignList(ten);
    combo.setMaxItems(5);
    EXPECT_EQ(combo.HistoryList()->Count(), 5);
    EXPECT_EQ(combo.count(), 10);
    combo.UpdateList();
    EXPECT_EQ(combo.count(), 5);
    // 0 and 101 are ignored, not moved to the nearest limit: the 5 set before stays.
    combo.setMaxItems(0);
    combo.setMaxItems(101);
    EXPECT_EQ(combo.MaxItems(), 5);
}

// The field takes over the list it is given, so the test does not delete it. A null pointer is
// ignored and leaves the current list in place.
TEST(HistoryComboTest, ReplacedHistoryListIsUsedAndOwned) {
    THistoryCombo combo;
    auto* list = new THistoryList;
    list->AddString("mine");
    combo.setHistoryList(list);
    combo.setHistoryList(nullptr);
    EXPECT_EQ(combo.HistoryList(), list);
    combo.UpdateList();
    EXPECT_EQ(Shown(combo), QStringList({"mine"}));
}

// ---- settings file

class HistoryComboIniTest : public ::testing::Test {
protected:
    // Declared before iniName, whose initializer calls it: members are initialized in the order of
    // their declaration. The fields are locals of the tests, so they write their files while this
    // folder still exists.
    ScopedTestHome home;
    QString iniName = home.filePath("settings.ini");
};

TEST_F(HistoryComboIniTest, BindingToAMissingFileOrNoSectionKeepsEntriesAndStyle) {
    THistoryCombo combo;
    combo.AddItem("a");
    combo.setReadOnly(true);
    combo.setReadOnly(false);
    // The file does not exist, so nothing is loaded and the entry stays, but the binding is made
    // all the same.
    combo.LoadFromIni(iniName, "Mail");
    EXPECT_EQ(combo.IniFileName(), iniName);
    EXPECT_EQ(combo.IniSection(), "Mail");
    EXPECT_EQ(Entries(combo), QStringList({"a"}));
    EXPECT_EQ(combo.Style(), csDropDown);

    THistoryCombo fresh;
    fresh.LoadFromIni(iniName, "Mail");
    EXPECT_EQ(fresh.Style(), csDropDown); // the base's style until the focus first leaves

    // Now the file and a filled section exist, so only the empty section name can keep "x" from
    // being loaded.
    WriteFileBytes(iniName, "[Mail]\r\nHistory0=x\r\n");
    combo.LoadFromIni(iniName, "");
    EXPECT_EQ(Entries(combo), QStringList({"a"}));
    combo.LoadFromIni(home.path(), "Mail"); // a folder is no file
    EXPECT_EQ(Entries(combo), QStringList({"a"}));
    combo.setIniFileName(QString()); // nothing to write at the end
}

// The numbering may have gaps: History0 and History2 load as two entries in a row. A section that
// exists but is empty also counts as loaded; it replaces "old" with nothing and leaves csSimple.
TEST_F(HistoryComboIniTest, BindingLoadsTheSectionAndKeepsTheText) {
    WriteFileBytes(iniName, "[Mail]\r\nHistory0=x\r\nHistory2=y\r\n[Names]\r\n");
    THistoryCombo combo;
    combo.setEditText("from Config");
    combo.LoadFromIni(iniName, "Mail");
    EXPECT_EQ(Shown(combo), QStringList({"x", "y"}));
    EXPECT_EQ(combo.currentText(), "from Config");
    EXPECT_EQ(combo.Style(), csDropDown);

    THistoryCombo names;
    names.AddItem("old");
    names.LoadFromIni(iniName, "Names");
    EXPECT_EQ(names.count(), 0);
    EXPECT_EQ(names.Style(), csSimple);
}

// Unlike LoadFromIni, which keeps the entries when the file is missing, Loaded takes a missing
// file as an empty history and drops "old". Without a binding it does nothing.
TEST_F(HistoryComboIniTest, LoadedReadsTheBoundSectionEvenWithoutAFile) {
    THistoryCombo combo;
    combo.AddItem("old");
    combo.Loaded(); // not bound
    EXPECT_EQ(Entries(combo), QStringList({"old"}));
    combo.setIniFileName(iniName);
    combo.setIniSection("Mail");
    combo.Loaded();
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(combo.Style(), csSimple);
    combo.setIniFileName(QString()); // nothing to write at the end
}

// Given an open TMemIniFile, the field reads and writes only that object: it stays unbound, and no
// file is on the disk when the test looks.
TEST_F(HistoryComboIniTest, OpenDocumentFormsLeaveTheBindingAlone) {
    TMemIniFile ini(iniName);
    ini.WriteString("S", "History0", "a");
    THistoryCombo combo;
    combo.LoadFromIni(ini, "S");
    EXPECT_EQ(Shown(combo), QStringList({"a"}));
    combo.AddItem("b");
    combo.SaveToIni(ini, "T", false);
    EXPECT_EQ(ini.ReadString("T", "History0", ""), "b");
    EXPECT_TRUE(combo.IniFileName().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(iniName));
}

TEST_F(HistoryComboIniTest, DestructionWritesTheSectionAndKeepsTheRestOfTheFile) {
    WriteFileBytes(iniName, "[Config]\r\nHint=h\r\n\r\n[Mail]\r\nHistory0=m0\r\nHistory1=m1\r\nHistory2=m2\r\n\r\n"
                            "[Other]\r\nkey=value\r\n");
    {
        // The end of this scope destroys the field, and that writes the file; what follows reads
        // the result.
        THistoryCombo combo;
        combo.LoadFromIni(iniName, "Mail");
        combo.DeleteItem("m0");
        combo.AddItem("new");
    }
    const TMemIniFile written(iniName);
    EXPECT_EQ(written.ReadString("Config", "Hint", ""), "h");
    EXPECT_EQ(written.ReadString("Other", "key", ""), "value");
    THistoryList loaded;
    loaded.LoadFromIni(written, "Mail");
    EXPECT_EQ(loaded.Texts(), QStringList({"new", "m1", "m2"}));

    {
        THistoryCombo combo;
        combo.LoadFromIni(iniName, "Mail");
        // Two of three entries remain, so History2 has to vanish from the file, or the reload
        // would bring "m2" back. This round runs with EraseSection set.
        combo.DeleteItem("m2");
        combo.setEraseSection(true);
    }
    loaded.LoadFromIni(iniName, "Mail");
    EXPECT_EQ(loaded.Texts(), QStringList({"new", "m1"}));
}

// A binding to a missing file still gives the destructor a place to write to.
TEST_F(HistoryComboIniTest, DestructionCreatesAMissingFile) {
    {
        THistoryCombo combo;
        combo.LoadFromIni(iniName, "Mail");
        combo.AddItem("first");
    }
    THistoryList loaded;
    loaded.LoadFromIni(iniName, "Mail");
    EXPECT_EQ(loaded.Texts(), QStringList({"first"}));
}

// "plain" is a file, so no settings file can be made below it. An exception must not leave a
// destructor, so the failure arrives as one report.
TEST_F(HistoryComboIniTest, AFailedWriteAtDestructionIsReportedAndDoesNotStopTheEnd) {
    WriteFileBytes(home.filePath("plain"), "not a folder");
    const QString unwritable = home.filePath("plain/settings.ini");
    ReportRecorder reports;
    // QPointer turns null when its object is deleted, which shows that the history list went too,
    // despite the failed write.
    QPointer<THistoryList> history;
    {
        THistoryCombo combo;
        combo.LoadFromIni(unwritable, "Mail");
        combo.AddItem("x");
        history = combo.HistoryList();
    }
    ASSERT_EQ(reports.messages().size(), 1);
    EXPECT_TRUE(reports.messages()[0].contains("settings.ini")) << reports.messages()[0].toStdString();
    EXPECT_TRUE(history.isNull());
}

// A field that failed to load does not know what its section holds. If it stayed bound, its
// destructor would write "typed" over "keep" and "these".
TEST_F(HistoryComboIniTest, AFailedLoadLeavesTheFieldUnboundSoItsSectionIsNotWrittenOver) {
    const QByteArray section = "[Mail]\r\nHistory0=keep\r\nHistory1=these\r\n";
    ReportRecorder reports;
    {
        // Loaded reads without looking first: a folder in the file's place cannot be read.
        QDir().mkpath(iniName);
        THistoryCombo combo;
        combo.setIniFileName(iniName);
        combo.setIniSection("Mail");
        EXPECT_THROW(combo.Loaded(), ZandrelError);
        EXPECT_TRUE(combo.IniFileName().isEmpty());
        // The file is back by the end, and a text was typed in the meantime.
        ASSERT_TRUE(QDir(iniName).removeRecursively());
        WriteFileBytes(iniName, section);
        combo.AddItem("typed");
    }
    EXPECT_EQ(ReadFileBytes(iniName), section);

    // A file that is there but whose reading fails.
    const QString unreadable = QStringLiteral("/proc/self/mem");
    // The first half has run by now; only the second half needs such a file.
    if (!QFileInfo(unreadable).isFile())
        GTEST_SKIP() << "no file here that exists but cannot be read";
    THistoryCombo combo;
    // First a load that works, so that the failing one has an earlier binding to clear as well.
    combo.LoadFromIni(iniName, "Mail");
    EXPECT_THROW(combo.LoadFromIni(unreadable, "Mail"), ZandrelError);
    EXPECT_TRUE(combo.IniFileName().isEmpty());
    EXPECT_TRUE(combo.IniSection().isEmpty());
    EXPECT_EQ(Entries(combo), QStringList({"keep", "these"})); // what the last load gave
    // A failed load is told by the exception alone; the unbound field above wrote nothing at its
    // end, so there is no report from it either.
    EXPECT_TRUE(reports.messages().isEmpty()) << reports.messages().join('\n').toStdString();
}

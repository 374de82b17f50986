/*
 * Checks THistoryList from outside: a list with the newest text on top and a length limit, which
 * can be stored in a settings section, shown in one or two menus and copied into a string list.
 * The helpers flatten a list or menu into a QStringList, so one comparison covers content, order
 * and numbering. Adding, removing and clearing bring attached menus and the mirrored list up to
 * date at once, while assigning and changing the limit do not, and several tests depend on that
 * difference. The settings tests work on files in a temporary home, and the menu tests trigger
 * real actions instead of calling the click handler.
 */
#include "widgets/HistoryList.h"

#include "support/Printers.h"
#include "support/TestEnv.h"
#include "util/Errors.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

#include <functional>

namespace {

QStringList Entries(const TStringList& list) {
    return list.Texts();
}

// Separators show up as "-", so comparing captions also proves where the separator stands or that
// there is none.
QStringList Captions(const QMenu& menu) {
    QStringList captions;
    for (const QAction* item : menu.actions())
        captions.append(item->isSeparator() ? QStringLiteral("-") : item->text());
    return captions;
}

// The captions keep their numbers, so a change from "2 b" to "3 b" shows that the check followed
// the entry and not the position.
QStringList CheckedCaptions(const QMenu& menu) {
    QStringList captions;
    for (const QAction* item : menu.actions())
        if (item->isChecked())
            captions.append(item->text());
    return captions;
}

// The last text ends on top, so tests pass the wanted order backwards: {"b", "a"} gives the list
// a, b.
void AddAll(THistoryList& list, const QStringList& texts) {
    for (const QString& text : texts)
        list.AddString(text);
}

// Counts from 1 in adding order: Numbered("e", 3) is e1, e2, e3, and after adding these e3 is the
// top entry.
QStringList Numbered(const QString& prefix, int count) {
    QStringList texts;
    for (int i = 1; i <= count; ++i)
        texts.append(prefix + QString::number(i));
    return texts;
}

} // namespace

TEST(HistoryListTest, AddingPutsTheTextOnTopUnderTheLimit) {
    struct Case {
        const char* name;
        QStringList added;
        QStringList expected;
    };
    // Fifteen texts fill a list whose limit was never set, so the next unknown text has to push
    // one out.
    const QStringList full = Numbered("e", 15); // e15 on top, e1 the oldest
    QStringList fullReversed = full;
    std::reverse(fullReversed.begin(), fullReversed.end());
    // Keeps e15 down to e2; with "new" in front there are 15 entries again and only e1 is gone.
    QStringList afterNew = fullReversed.mid(0, 14);
    afterNew.prepend("new");
    QStringList afterMove = fullReversed;
    // "e5" stands at index 10 of the reversed list. Moving it changes no count, so e1 must survive
    // at the bottom.
    afterMove.move(afterMove.indexOf("e5"), 0);
    // The entry takes the spelling that was added last, not the one it had before.
    afterMove[0] = "E5";

    const Case cases[] = {
        {"new text on top", {"a", "b"}, {"b", "a"}},
        {"other letter case moves and replaces", {"abc", "def", "ABC"}, {"ABC", "def"}},
        {"empty text ignored", {"a", ""}, {"a"}},
        {"blanks are a text", {"a", " ", "  "}, {"  ", " ", "a"}},
        {"full list drops the oldest", full + QStringList{"new"}, afterNew},
        {"full list moves a known text and drops nothing", full + QStringList{"E5"}, afterMove},
    };
    for (const Case& c : cases) {
        THistoryList list;
        AddAll(list, c.added);
        EXPECT_EQ(Entries(list), c.expected) << c.name;
    }
}

TEST(HistoryListTest, AddingPastTheLimitThroughTheBaseDeletesOneEntryOnly) {
    THistoryList list;
    list.setMaxLen(2);
    // Add appends at the end and does not apply the limit, so the list holds a, b, c, d although
    // the limit is 2.
    for (const char* text : {"a", "b", "c", "d"})
        list.Add(text);
    list.AddString("x");
    // AddString removed just d before putting x on top. The list still has four entries, so an add
    // does not cut an overlong list down to its limit.
    EXPECT_EQ(Entries(list), QStringList({"x", "a", "b", "c"}));
}

TEST(HistoryListTest, AddStringObjectAttachesTheObjectAndDropsTheOldOne) {
    QObject first, second;
    THistoryList list;
    list.AddStringObject("a", &first);
    list.AddString("b");
    // "A" matches "a", so text and object are both replaced and the entry goes back above "b".
    list.AddStringObject("A", &second);
    EXPECT_EQ(Entries(list), QStringList({"A", "b"}));
    EXPECT_EQ(list.Objects(0), &second);
    // "b" moves to the top, so index 0 now names an entry that was added without an object.
    list.AddString("b");
    EXPECT_EQ(list.Objects(0), nullptr);
}

TEST(HistoryListTest, RemStringDeletesTheEntryWithoutRegardToCase) {
    THistoryList list;
    AddAll(list, {"a", "b", "c"});
    list.RemString("B");
    EXPECT_EQ(Entries(list), QStringList({"c", "a"}));
    // Removing an unknown text does nothing and raises no error.
    list.RemString("zz");
    EXPECT_EQ(Entries(list), QStringList({"c", "a"}));
}

TEST(HistoryListTest, MaxLenTakesOnlyOneToHundredAndCutsTheList) {
    struct Case {
        int value;
        int limit;
        int count;
    };
    // Values outside 1 to 100 are ignored and the limit stays 15; both ends of the range are
    // accepted. A lower limit cuts from the bottom at once: 3 keeps a, b, c of five entries.
    const Case cases[] = {{0, 15, 5}, {101, 15, 5}, {-1, 15, 5}, {3, 3, 3}, {1, 1, 1}, {100, 100, 5}};
    for (const Case& c : cases) {
        THistoryList list;
        AddAll(list, {"e", "d", "c", "b", "a"});
        list.setMaxLen(c.value);
        EXPECT_EQ(list.MaxLen(), c.limit) << c.value;
        EXPECT_EQ(list.Count(), c.count) << c.value;
        EXPECT_EQ(list.Strings(0), "a") << c.value;
    }
}

TEST(HistoryListTest, AssignListTakesTheFirstMaxLenTextsUnchanged) {
    QObject object;
    TStringList source{"a", "", "A", "a", "b", "c"};
    source.setObjects(0, &object);
    THistoryList list;
    list.setMaxLen(5);
    list.AddString("old");
    // Assigning replaces the old content and skips the rules of AddString: the empty text and the
    // repeated "a" stay. Only the limit applies, so the sixth text "c" is left out, and the
    // source's object is not taken along.
    list.AssignList(source);
    EXPECT_EQ(Entries(list), QStringList({"a", "", "A", "a", "b"}));
    EXPECT_EQ(list.Objects(0), nullptr);
}

// ---- settings section

class HistoryIniTest : public ::testing::Test {
protected:
    // Must stay above iniName, whose initializer calls it; members are initialized in the order of
    // their declaration.
    ScopedTestHome home;
    QString iniName = home.filePath("settings.ini");
};

TEST_F(HistoryIniTest, SpaceAndQuestionMarkAreSavedAsQuestionMarkAndLoadAsSpace) {
    THistoryList list;
    AddAll(list, {"?", " ", "a"});
    TMemIniFile ini(iniName);
    // Saving numbers the keys from the top, so History0 holds the newest text "a". The blank and
    // the question mark share one stored form, so loading cannot tell them apart.
    list.SaveToIni(ini, "S", false);
    EXPECT_EQ(ini.ReadString("S", "History0", "-"), "a");
    EXPECT_EQ(ini.ReadString("S", "History1", "-"), "?");
    EXPECT_EQ(ini.ReadString("S", "History2", "-"), "?");
    EXPECT_EQ(ini.ReadSection("S").size(), 3);

    THistoryList loaded;
    loaded.LoadFromIni(ini, "S");
    // Two equal entries stay after loading, which shows that loading does not merge repeated texts
    // as AddString does.
    EXPECT_EQ(Entries(loaded), QStringList({"a", " ", " "}));
}

TEST_F(HistoryIniTest, LoadingSkipsGapsAndEmptyValuesAndReadsNoKeyAtOrPastTheLimit) {
    TMemIniFile ini(iniName);
    ini.WriteString("S", "History0", "zero");
    ini.WriteString("S", "History1", "");
    ini.WriteString("S", "History2", "two");
    ini.WriteString("S", "History4", "two");
    ini.WriteString("S", "History15", "fifteen");
    THistoryList list;
    list.AddString("old");
    // The section is found although its letter case differs, and "old" is replaced, not kept below
    // the loaded texts.
    list.LoadFromIni(ini, "s");
    EXPECT_EQ(Entries(list), QStringList({"zero", "two", "two"}));

    // The limit counts key numbers, not texts found: with 4 only History0 to History3 are looked
    // at, so the second "two" under History4 is lost although just two texts were loaded.
    list.setMaxLen(4);
    list.LoadFromIni(ini, "S");
    EXPECT_EQ(Entries(list), QStringList({"zero", "two"}));
}

TEST_F(HistoryIniTest, LoadingAMissingSectionGivesAnEmptyList) {
    TMemIniFile ini(iniName);
    THistoryList list;
    list.AddString("old");
    list.LoadFromIni(ini, "Nothing");
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(HistoryIniTest, SavingWithoutEraseLeavesTheHigherKeys) {
    for (bool erase : {false, true}) {
        TMemIniFile ini(iniName);
        for (int i = 0; i < 5; ++i)
            ini.WriteString("S", "History" + QString::number(i), "old" + QString::number(i));
        THistoryList list;
        AddAll(list, {"b", "a"});
        // Two entries overwrite History0 and History1. Without erase the keys History2 to History4
        // keep their old values and come back as entries at the next load.
        list.SaveToIni(ini, "S", erase);
        THistoryList loaded;
        loaded.LoadFromIni(ini, "S");
        const QStringList expected = erase ? QStringList{"a", "b"} : QStringList{"a", "b", "old2", "old3", "old4"};
        EXPECT_EQ(Entries(loaded), expected) << "erase " << erase;
    }
}

TEST_F(HistoryIniTest, NamedFileSaveKeepsTheOtherSectionsAndLoadsBack) {
    WriteFileBytes(iniName, "[Config]\r\nWidth=30\r\n\r\n[Mail]\r\nHistory0=x\r\nHistory3=y\r\n");
    THistoryList list;
    AddAll(list, {"b", "a"});
    // This list was not read from the section, so nothing is merged: a and b go to History0 and
    // History1, and History3 stays.
    list.SaveToIni(iniName, "Mail", false);

    const TMemIniFile written(iniName);
    EXPECT_EQ(written.ReadString("Config", "Width", ""), "30");
    THistoryList loaded;
    loaded.LoadFromIni(iniName, "Mail");
    // "y" follows "b" directly because the missing History2 is skipped.
    EXPECT_EQ(Entries(loaded), QStringList({"a", "b", "y"}));

    // With erase the section's old keys go first, so "y" is gone this time.
    list.SaveToIni(iniName, "Mail", true);
    loaded.LoadFromIni(iniName, "Mail");
    EXPECT_EQ(Entries(loaded), QStringList({"a", "b"}));
}

// A list read from its section and changed by adding and removing is merged with what another run
// wrote there meanwhile; a list changed otherwise is written as it is (over the keys it has).
TEST_F(HistoryIniTest, AReadListsAddsAndRemovalsAreMadeAgainOnTheSectionAsItIsNow) {
    const struct {
        const char* name;
        std::function<void(THistoryList&)> change;
        QStringList written;
    } cases[] = {
        {"added",
         [](THistoryList& l) {
             // Replayed on theirs, a, b, c: "b" moves to the top, then "mine" goes above it,
             // giving mine, b, theirs, a, c. Writing the list as held in memory would lose
             // "theirs".
             AddAll(l, {"b", "mine"});
         },
         {"mine", "b", "theirs", "a", "c"}},
        {"removed", [](THistoryList& l) { l.RemString("B"); }, {"theirs", "a", "c"}},
        {"past the limit",
         [](THistoryList& l) {
             // The new limit holds for the replay too: adding x to theirs, a, b, c drops c, and
             // adding y drops b.
             l.setMaxLen(4), AddAll(l, {"x", "y"});
         },
         {"y", "x", "theirs", "a"}},
        {"assigned", [](THistoryList& l) { l.AssignList(TStringList{"z"}); }, {"z", "a", "b", "c"}},
        {"nothing", [](THistoryList&) {}, {"theirs", "a", "b", "c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs the starting content again, because the case before it has saved to the
        // same file.
        WriteFileBytes(iniName, "[Mail]\r\nHistory0=a\r\nHistory1=b\r\nHistory2=c\r\n");
        THistoryList list;
        list.LoadFromIni(iniName, "Mail");
        c.change(list);
        {
            TMemIniFile other(iniName); // another run puts its entry on top meanwhile
            other.WriteString("Mail", "History0", "theirs");
            other.WriteString("Mail", "History1", "a");
            other.WriteString("Mail", "History2", "b");
            other.WriteString("Mail", "History3", "c");
            // The save below works from the file on disk, so the other run's entries must be
            // written out before it starts.
            other.UpdateFile();
        }
        list.SaveToIni(iniName, "Mail", false);
        THistoryList written;
        written.LoadFromIni(iniName, "Mail");
        EXPECT_EQ(Entries(written), c.written);
    }
}

// A settings file brought from Windows stays in its code page when a German entry joins it.
TEST_F(HistoryIniTest, AWindows1252FileGainsAGermanEntryInItsOwnEncoding) {
    // In Windows-1252 the bytes FC and DF are ü and ß. The literal is split before the "e" because
    // a hex escape takes in all hex digits that follow, and "e" is one.
    WriteFileBytes(iniName, "[Config]\r\nHint=Gr\xFC\xDF"
                            "e\r\n\r\n[Hints]\r\nHistory0=Stra\xDF"
                            "e\r\n\r\n");
    THistoryList list;
    list.LoadFromIni(iniName, "Hints");
    list.AddString(QString::fromUtf8("Schöne Grüße"));
    list.SaveToIni(iniName, "Hints", false);
    // Compares raw bytes: ö must arrive as the single byte F6, the untouched Config section must
    // keep its bytes, and line ends and blank lines must stay.
    EXPECT_EQ(ReadFileBytes(iniName), QByteArray("[Config]\r\nHint=Gr\xFC\xDF"
                                                 "e\r\n\r\n[Hints]\r\nHistory0=Sch\xF6"
                                                 "ne Gr\xFC\xDF"
                                                 "e\r\nHistory1=Stra\xDF"
                                                 "e\r\n\r\n"));
    THistoryList reread;
    reread.LoadFromIni(iniName, "Hints");
    EXPECT_EQ(Entries(reread), (QStringList{QString::fromUtf8("Schöne Grüße"), QString::fromUtf8("Straße")}));
}

TEST_F(HistoryIniTest, FileFailuresReachTheCallerAndLeaveTheListAlone) {
    WriteFileBytes(home.filePath("plain"), "not a folder");
    // "plain" is a file, so no path can lead through it and the save has to fail.
    const QString throughFile = home.filePath("plain/settings.ini");
    THistoryList list;
    list.AddString("kept");
    EXPECT_THROW(list.SaveToIni(throughFile, "S", false), ZandrelError);
    EXPECT_THROW(list.LoadFromIni(home.path(), "S"), ZandrelError); // a folder cannot be read as a file
    EXPECT_EQ(Entries(list), QStringList({"kept"}));
    // A missing file counts as an empty section, not as a failure: nothing is thrown, but "kept"
    // is gone.
    list.LoadFromIni(home.filePath("missing.ini"), "S");
    EXPECT_EQ(list.Count(), 0);
}

// ---- menus

class HistoryMenuTest : public ::testing::Test {
protected:
    QMenu menu;
    QMenu menu2;
    // Declared after the menus and so destroyed before them, because its destructor takes its
    // items out of menus that must still exist.
    THistoryList list;
};

TEST_F(HistoryMenuTest, OwnChildrenThenSeparatorThenNumberedEntries) {
    menu.addAction("Open");
    menu.addAction("Save");
    AddAll(list, {"b", "a"});
    list.setMenu(&menu);
    EXPECT_EQ(Captions(menu), QStringList({"Open", "Save", "-", "1 a", "2 b"}));

    list.AddString("c");
    EXPECT_EQ(Captions(menu), QStringList({"Open", "Save", "-", "1 c", "2 a", "3 b"}));
    list.RemString("a");
    EXPECT_EQ(Captions(menu), QStringList({"Open", "Save", "-", "1 c", "2 b"}));
    // The separator goes together with the last entry and does not stay behind below "Save".
    list.ClearAll();
    EXPECT_EQ(Captions(menu), QStringList({"Open", "Save"}));
}

TEST_F(HistoryMenuTest, AMenuWithoutChildrenGetsNoSeparator) {
    AddAll(list, {"b", "a"});
    list.setMenu(&menu);
    EXPECT_EQ(Captions(menu), QStringList({"1 a", "2 b"}));
}

TEST_F(HistoryMenuTest, SixteenEntriesRunFromOneToTen) {
    // Needed because the limit is 15 otherwise and the sixteenth text would push out the first.
    list.setMaxLen(16);
    AddAll(list, Numbered("t", 16));
    list.setMenu(&menu);
    QStringList numbers;
    // Takes the part before the first blank, which is the number: "A t7" gives "A". Numbers are
    // hexadecimal, so the tenth entry has A and the sixteenth 10.
    for (const QString& caption : Captions(menu))
        numbers.append(caption.section(' ', 0, 0));
    EXPECT_EQ(numbers.join(','), "1,2,3,4,5,6,7,8,9,A,B,C,D,E,F,10");
}

TEST_F(HistoryMenuTest, ReattachingMovesTheItemsToTheNewMenu) {
    AddAll(list, {"a"});
    list.setMenu(&menu);
    QMenu other;
    other.addAction("Own");
    // Attaching to another menu first empties the old one, then builds in the new one at once,
    // behind its own children.
    list.setMenu(&other);
    EXPECT_TRUE(menu.actions().isEmpty());
    EXPECT_EQ(Captions(other), QStringList({"Own", "-", "1 a"}));
    list.setMenu(nullptr);
    EXPECT_EQ(Captions(other), QStringList({"Own"}));
    list.AddString("b"); // no menu: nothing to build
}

TEST_F(HistoryMenuTest, LoadingAndAssigningLeaveTheMenuAsItWas) {
    AddAll(list, {"a"});
    list.setMenu(&menu);
    // Assigning does not rebuild, so the menu keeps showing "a" although the list no longer holds
    // it.
    list.AssignList(TStringList{"x", "y"});
    EXPECT_EQ(Captions(menu), QStringList({"1 a"}));
    // This cuts the list to "x", but a change of the limit does not rebuild the menu either.
    list.setMaxLen(1);
    EXPECT_EQ(Captions(menu), QStringList({"1 a"}));
}

TEST_F(HistoryMenuTest, WithoutHotKeysAmpersandsAreDoubledAndClicksStillYieldTheEntry) {
    AddAll(list, {"x&y", "a&b"});
    list.setMenu(&menu);
    EXPECT_EQ(Captions(menu), QStringList({"1 a&b", "2 x&y"}));
    // Qt reads a single & in an action's text as a shortcut mark and shows && as one &. The switch
    // rebuilds the captions right away.
    list.setShowHotKeys(false);
    EXPECT_EQ(Captions(menu), QStringList({"1 a&&b", "2 x&&y"}));

    QString clicked;
    list.setOnAutoItemClick([&](QObject*, const QString& text) { clicked = text; });
    menu.actions().at(1)->trigger();
    // The handler gets the entry, not the caption, so neither the number nor the doubled & reaches
    // it.
    EXPECT_EQ(clicked, "x&y");
}

TEST_F(HistoryMenuTest, TextEventWinsOverIndexEventAndGetsTheMenuAsSender) {
    AddAll(list, {"c", "b", "a"});
    menu.addAction("Own");
    list.setMenu(&menu);
    list.setMenu2(&menu2);
    list.AddString("d"); // Menu2 is filled at the next build

    QStringList events;
    QObject* sender = nullptr;
    list.setOnAutoItemClick([&](QObject* s, const QString& text) {
        sender = s;
        events.append("text " + text);
    });
    list.setOnAutoItemClickIndex([&](QObject*, int index) { events.append("index " + QString::number(index)); });

    // The main menu now holds Own, the separator and d, a, b, c, so index 4 is "3 b". Menu2 lacks
    // "Own", so the same entry has index 3 there.
    menu.actions().at(1 + 1 + 2)->trigger(); // third history item
    menu2.actions().at(1 + 2)->trigger();    // its copy
    EXPECT_EQ(events, QStringList({"text b", "text b"}));
    // The last click came from the copy in menu2, yet the sender is the main menu.
    EXPECT_EQ(sender, &menu);

    // The index event is only used while no text event is set. Its index counts from 0, so the
    // fourth entry "c" reports 3.
    list.setOnAutoItemClick(nullptr);
    menu2.actions().at(1 + 3)->trigger();
    EXPECT_EQ(events.last(), "index 3");
}

TEST_F(HistoryMenuTest, Menu2MirrorsSeparatorAndItemsWithTheirSettingsButNotTheGroup) {
    menu.addAction("Own");
    menu2.addAction("Foreign");
    AddAll(list, {"b", "a"});
    list.setRadioMenu(true);
    // Setting the second menu alone does not fill it; attaching the main menu afterwards builds
    // both.
    list.setMenu2(&menu2);
    list.setMenu(&menu);
    // "Foreign" is gone: the second menu is emptied before it is filled, whereas the main menu
    // keeps its own children.
    EXPECT_EQ(Captions(menu2), QStringList({"-", "1 a", "2 b"}));
    const QAction* original = menu.actions().at(2);
    const QAction* copy = menu2.actions().at(1);
    EXPECT_EQ(ItemGroupIndex(original), 99);
    EXPECT_EQ(ItemGroupIndex(copy), 0);
    EXPECT_TRUE(ItemRadioItem(copy));
    // As a child of menu2 the copy is owned by that menu and not by the main one.
    EXPECT_EQ(copy->parent(), &menu2);

    list.ClearAll();
    EXPECT_TRUE(menu2.actions().isEmpty());
    EXPECT_EQ(Captions(menu), QStringList({"Own"}));
}

TEST_F(HistoryMenuTest, RadioMenuChecksTheClickedEntryAgainAfterAdding) {
    AddAll(list, {"c", "b", "a"});
    list.setRadioMenu(true);
    list.setMenu(&menu);
    menu.actions().at(1)->trigger(); // b
    menu.actions().at(2)->trigger(); // c: unchecks b
    EXPECT_EQ(CheckedCaptions(menu), QStringList({"3 c"}));
    menu.actions().at(1)->trigger();
    EXPECT_EQ(CheckedCaptions(menu), QStringList({"2 b"}));

    // The rebuild makes new items, so the check is set again by text: "b" is now third behind new
    // and a.
    list.AddString("new");
    EXPECT_EQ(CheckedCaptions(menu), QStringList({"3 b"}));
    // The list treats "B" as the known "b" and moves it up under the new spelling, but the checked
    // text was "b", so no caption matches exactly.
    list.AddString("B"); // the letter case counts for the check
    EXPECT_TRUE(CheckedCaptions(menu).isEmpty());
}

TEST_F(HistoryMenuTest, WithoutRadioMenuChecksAreNotCarriedOver) {
    AddAll(list, {"b", "a"});
    list.setMenu(&menu);
    // Without radio mode one click does not uncheck the other entry, so both stay checked until
    // the next build replaces the items.
    menu.actions().at(0)->trigger();
    menu.actions().at(1)->trigger();
    EXPECT_EQ(CheckedCaptions(menu), QStringList({"1 a", "2 b"}));
    list.AddString("c");
    EXPECT_TRUE(CheckedCaptions(menu).isEmpty());
}

TEST_F(HistoryMenuTest, SelectMenuItemChecksTheEntryWhenFound) {
    AddAll(list, {"b", "a"});
    menu.addAction("Own");
    list.setRadioMenu(true);
    list.setMenu(&menu);
    // An unknown text gives false and changes no check. A known one is found in any letter case,
    // unlike when checks are restored after adding.
    EXPECT_FALSE(list.SelectMenuItem("zz"));
    EXPECT_TRUE(CheckedCaptions(menu).isEmpty());
    EXPECT_TRUE(list.SelectMenuItem("B"));
    EXPECT_EQ(CheckedCaptions(menu), QStringList({"2 b"}));
    EXPECT_TRUE(list.SelectMenuItem("a"));
    EXPECT_EQ(CheckedCaptions(menu), QStringList({"1 a"}));

    THistoryList unattached;
    unattached.AddString("a");
    // The result tells whether the list has the entry, so it is true even without a menu to check
    // it in.
    EXPECT_TRUE(unattached.SelectMenuItem("A"));
}

TEST_F(HistoryMenuTest, AClickHandlerMayChangeTheListThatBuiltTheItem) {
    AddAll(list, {"b", "a"});
    list.setMenu(&menu);
    list.setMenu2(&menu2);
    // The handler rebuilds both menus while the clicked action is still inside its own trigger
    // call, so a rebuild has to cope with the item being in use.
    list.setOnAutoItemClick([&](QObject*, const QString& text) { list.AddString(text); });
    list.AddString("c");
    // The list is c, a, b here, so index 2 is "b", which moves to the top. The click in menu2 then
    // does the same with "a".
    menu.actions().at(2)->trigger();
    EXPECT_EQ(Captions(menu), QStringList({"1 b", "2 c", "3 a"}));
    menu2.actions().at(2)->trigger();
    EXPECT_EQ(Captions(menu), QStringList({"1 a", "2 b", "3 c"}));
}

TEST_F(HistoryMenuTest, StaleItemsOfAMenuOutOfStepNameNoEntry) {
    AddAll(list, {"c", "b", "a"});
    list.setRadioMenu(true);
    list.setMenu(&menu);
    int calls = 0;
    list.setOnAutoItemClick([&](QObject*, const QString&) { ++calls; });
    // Leaves three items in the menu for a list of one entry, so the second and third item point
    // past its end.
    list.AssignList(TStringList{"x"});
    menu.actions().at(2)->trigger(); // "3 c", no third entry any more
    EXPECT_EQ(calls, 0);
    list.AddString("y"); // the checked stale item names no entry: nothing is checked again
    EXPECT_EQ(Captions(menu), QStringList({"1 y", "2 x"}));
    EXPECT_TRUE(CheckedCaptions(menu).isEmpty());
}

TEST_F(HistoryMenuTest, DestructionTakesTheItemsOutButLeavesOwnChildren) {
    menu.addAction("Own");
    TStringList mirror{"keep"};
    {
        THistoryList scoped;
        AddAll(scoped, {"a"});
        scoped.setMenu(&menu);
        scoped.setMenu2(&menu2);
        scoped.setStrList(&mirror);
        scoped.AddString("b");
        // A separator and two entries; the separator is copied because "Own" stands above the
        // entries in the main menu.
        EXPECT_EQ(menu2.actions().size(), 3);
    }
    EXPECT_EQ(Captions(menu), QStringList({"Own"}));
    EXPECT_TRUE(menu2.actions().isEmpty());
    // Unlike the menu items, the mirrored entries stay in the string list when the history list is
    // destroyed.
    EXPECT_EQ(mirror.Texts(), QStringList({"keep", "b", "a"}));
}

TEST_F(HistoryMenuTest, RelaysPassTheItemsDrawAndMeasureCallsOn) {
    AddAll(list, {"a"});
    list.setMenu(&menu);
    EXPECT_FALSE(MenuItemEvents(menu.actions().at(0))->OnDrawItem); // no event: no relay

    QObject* drawSender = nullptr;
    QRect drawRect;
    bool drawSelected = false;
    list.setOnAutoDrawItem([&](QObject* sender, QPainter*, const QRect& rect, bool selected) {
        drawSender = sender;
        drawRect = rect;
        drawSelected = selected;
    });
    list.setOnAutoMeasureItem([](QObject*, QPainter*, int& width, int& height) {
        width += 10;
        height = 7;
    });
    // Relays are attached when items are built and only for events set by then, so a rebuild is
    // needed after setting both events.
    list.AddString("b");
    QAction* item = menu.actions().at(1);
    TMenuItemEvents* events = MenuItemEvents(item);
    events->OnDrawItem(item, nullptr, QRect(1, 2, 3, 4), true);
    // Drawing passes the item itself as sender, while a click passes the menu.
    EXPECT_EQ(drawSender, item);
    EXPECT_EQ(drawRect, QRect(1, 2, 3, 4));
    EXPECT_TRUE(drawSelected);
    // Width and height go through the relay by reference, so the handler sees 5 and the caller
    // gets 15 back.
    int width = 5, height = 0;
    events->OnMeasureItem(item, nullptr, width, height);
    EXPECT_EQ(width, 15);
    EXPECT_EQ(height, 7);

    // the relay asks for the event at the moment of the call
    int replaced = 0;
    list.setOnAutoDrawItem([&](QObject*, QPainter*, const QRect&, bool) { ++replaced; });
    events->OnDrawItem(item, nullptr, QRect(), false);
    EXPECT_EQ(replaced, 1);
}

// ---- string list mirroring

TEST(HistoryStrListTest, MirroredEntriesFollowAddingAndLeaveTheListsOwnEntries) {
    TStringList mirror{"own1", "own2"};
    THistoryList list;
    AddAll(list, {"b", "a"});
    list.setStrList(&mirror);
    EXPECT_EQ(mirror.Texts(), QStringList({"own1", "own2", "a", "b"}));

    list.AddString("c");
    EXPECT_EQ(mirror.Texts(), QStringList({"own1", "own2", "c", "a", "b"}));
    list.RemString("zz");
    EXPECT_EQ(mirror.Texts(), QStringList({"own1", "own2", "c", "a", "b"}));
    // Like the menus, the mirrored list is not brought up to date by an assignment.
    list.AssignList(TStringList{"x"});
    EXPECT_EQ(mirror.Texts(), QStringList({"own1", "own2", "c", "a", "b"}));

    TStringList other;
    list.setStrList(&other);
    // All three mirrored entries are taken out although the list itself now holds just "x", so
    // what is removed depends on what was mirrored and not on the present entries.
    EXPECT_EQ(mirror.Texts(), QStringList({"own1", "own2"}));
    EXPECT_EQ(other.Texts(), QStringList({"x"}));
    // Clearing the history also takes its entries out of the mirrored list.
    list.ClearAll();
    EXPECT_EQ(other.Count(), 0);
    EXPECT_EQ(list.Count(), 0);
}

// ---- a derived list may take over the clicks

namespace {
// Replaces the click handler without calling the inherited one, to show what the items do on their
// own.
class CountingHistoryList : public THistoryList {
public:
    int clicks = 0;
    void HistoryItemClick(QObject*) override { ++clicks; }
};
} // namespace

TEST(HistoryDerivedTest, GeneratedItemsCallTheReplacedClickHandler) {
    QMenu menu;
    CountingHistoryList list;
    list.AddString("a");
    list.setMenu(&menu);
    menu.actions().at(0)->trigger();
    EXPECT_EQ(list.clicks, 1);
    // The check mark is set by the inherited handler, not by the action itself, so an override
    // that does not call it leaves the item unchecked.
    EXPECT_FALSE(menu.actions().at(0)->isChecked());
}

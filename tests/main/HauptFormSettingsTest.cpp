/*
 * Checks what the main window reads from its settings file when it opens and writes back when it
 * goes. The tests prepare the file, open a window through the fixture, change fields, destroy the
 * window and read the file again. The order matters: the write happens in the window's
 * destruction, at the end of a block or in form.reset(). The file lies in the test's home and is
 * shared by the windows of one test. Some tests make reading or writing fail, others let a second
 * writer change the file while a window is open and check which value wins.
 */
#include "FormFixture.h"
#include "support/ModalDriver.h"

#include "ini/IniFile.h"
#include "ini/SettingsStore.h"
#include "support/FullFileSystem.h"
#include "support/ReportRecorder.h"
#include "widgets/HistoryCombo.h"

#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>

namespace {

QString SettingsFile() {
    // The settings file of this test program in the test's home.
    return QDir::homePath() + QStringLiteral("/.config/HauptFormTest.ini");
}

// Gives the list part of a field, topmost entry first; the text being edited is not in it unless
// it was added.
QStringList Entries(const THistoryCombo* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

} // namespace

using HauptFormSettingsTest = FormFixture;

TEST_F(HauptFormSettingsTest, EveryInputAndHistorySurvivesARestart) {
    // Starts with content the window does not own: a foreign section, an unknown key, and the name
    // part of a settings file at another path. These must come through the run unchanged.
    WriteFileBytes(SettingsFile(), "[Foreign]\r\nKeep=this\r\n\r\n[Config]\r\nUnknownKey=stays\r\n"
                                   "/old/place/HauptFormTest.ini=dora\r\n");
    {
        auto form = OpenForm();
        ASSERT_EQ(form->IniName, SettingsFile());
        form->hcBaseMail->setEditText(QStringLiteral("@example.org"));
        form->hcHinweis->setEditText(QStringLiteral("Write to me"));
        form->hcImage->setEditText(QStringLiteral("img/at.png"));
        form->udWidth->setValue(33);
        form->udHeight->setValue(44);
        form->hcDir->setEditText(QStringLiteral("/srv/www/"));
        form->rbScriptLong->setChecked(true);
        // A name entered and left goes into its history; the last one is only typed.
        form->hcName->setFocus();
        form->hcName->setEditText(QStringLiteral("anna"));
        // The move of the focus puts "anna" into the history. "bert" is then set while hcName has
        // no focus, so it is just the current text when the block ends and the window writes.
        form->hcBaseMail->setFocus();
        form->hcName->setEditText(QStringLiteral("bert"));
    }

    const TMemIniFile ini(SettingsFile());
    EXPECT_EQ(ini.ReadString("Config", "BaseAddress", "-"), QStringLiteral("@example.org"));
    EXPECT_EQ(ini.ReadString("Config", "Hint", "-"), QStringLiteral("Write to me"));
    EXPECT_EQ(ini.ReadString("Config", "Image", "-"), QStringLiteral("img/at.png"));
    // The name part is stored under the settings file's own path as its key, so the entry for
    // /old/place above is a different value and keeps "dora".
    EXPECT_EQ(ini.ReadString("Config", SettingsFile(), "-"), QStringLiteral("bert"));
    EXPECT_EQ(ini.ReadString("Config", "Width", "-"), QStringLiteral("33"));
    EXPECT_EQ(ini.ReadString("Config", "Height", "-"), QStringLiteral("44"));
    EXPECT_EQ(ini.ReadString("Config", "Directory", "-"), QStringLiteral("/srv/www/"));
    EXPECT_EQ(ini.ReadString("Config", "ScriptType", "-"), QStringLiteral("0"));
    EXPECT_EQ(ini.ReadString("Config", "UnknownKey", "-"), QStringLiteral("stays"));
    EXPECT_EQ(ini.ReadString("Config", "/old/place/HauptFormTest.ini", "-"), QStringLiteral("dora"));
    EXPECT_EQ(ini.ReadString("Foreign", "Keep", "-"), QStringLiteral("this"));
    EXPECT_TRUE(ini.SectionExists("Names"));

    auto form = OpenForm();
    EXPECT_EQ(form->hcBaseMail->currentText(), QStringLiteral("@example.org"));
    EXPECT_EQ(form->hcHinweis->currentText(), QStringLiteral("Write to me"));
    EXPECT_EQ(form->hcImage->currentText(), QStringLiteral("img/at.png"));
    EXPECT_EQ(form->hcName->currentText(), QStringLiteral("bert"));
    EXPECT_EQ(form->udWidth->value(), 33);
    EXPECT_EQ(form->udHeight->value(), 44);
    EXPECT_EQ(form->hcDir->currentText(), QStringLiteral("/srv/www/"));
    EXPECT_TRUE(form->rbScriptLong->isChecked());
    EXPECT_TRUE(Entries(form->hcName).contains(QStringLiteral("anna")))
        << Entries(form->hcName).join(',').toStdString();

    const std::pair<THistoryCombo*, QString> bound[] = {{form->hcBaseMail, "Mail"},
                                                        {form->hcName, "Names"},
                                                        {form->hcHinweis, "Hints"},
                                                        {form->hcImage, "Images"},
                                                        {form->hcDir, "Directories"}};
    for (const auto& [combo, section] : bound) {
        EXPECT_EQ(combo->IniFileName(), SettingsFile());
        EXPECT_EQ(combo->IniSection(), section);
    }
}

TEST_F(HauptFormSettingsTest, ValuesFromTheFileAreClampedOrDefaulted) {
    struct Case {
        const char* width;
        const char* height;
        const char* scriptType;
        int expectedWidth, expectedHeight;
        bool scriptTag;
    };
    // A number outside 10 to 1000 goes to the nearer limit: 5 becomes 10 and 5000 becomes 1000,
    // while 1000 and 10 stay. Text that is no number gives the default, 20 or 15. Of the script
    // types here 0 selects rbScriptLong, while 7 and "x" give rbScriptShort.
    const Case cases[] = {
        {"5", "5000", "0", 10, 1000, false},
        {"abc", "", "7", 20, 15, true},
        {"1000", "10", "x", 1000, 10, true},
    };
    for (const Case& c : cases) {
        // Written anew in each round, because the window of the round before rewrote the file when
        // it went.
        WriteFileBytes(SettingsFile(), QByteArray("[Config]\r\nWidth=") + c.width + "\r\nHeight=" + c.height +
                                           "\r\nScriptType=" + c.scriptType + "\r\n");
        auto form = OpenForm();
        EXPECT_EQ(form->udWidth->value(), c.expectedWidth) << c.width;
        EXPECT_EQ(form->udHeight->value(), c.expectedHeight) << c.height;
        EXPECT_EQ(form->rbScriptShort->isChecked(), c.scriptTag) << c.scriptType;
        EXPECT_NE(form->rbScriptLong->isChecked(), c.scriptTag) << c.scriptType;
    }
}

TEST_F(HauptFormSettingsTest, UnreadableSettingsAreReportedAndTheHistoriesStayUnbound) {
    QDir().mkpath(SettingsFile()); // a directory where the file should be
    // A manual that could be shown, so that an empty help page further down means the step was
    // skipped and not that no text was found.
    WriteFileBytes(workPath(QStringLiteral("Zandrel.txt")), "manual");
    ReportRecorder reports;
    auto form = OpenForm();
    ASSERT_EQ(reports.messages().size(), 1);
    EXPECT_TRUE(reports.messages()[0].contains(SettingsFile())) << reports.messages()[0].toStdString();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Zandrel (Version 2.0.0)"));
    // The steps after the failing one are skipped.
    EXPECT_TRUE(form->hcName->IniFileName().isEmpty());
    EXPECT_TRUE(form->meHelp->toPlainText().isEmpty());

    form.reset(); // the write at the end fails as well, is reported, and the window goes
    EXPECT_EQ(reports.messages().size(), 2);
}

TEST_F(HauptFormSettingsTest, UnwritableSettingsAtTheEndAreReportedOnce) {
    auto form = OpenForm();
    form->hcName->setEditText(QStringLiteral("anna"));
    // A plain file where the settings folder should be: the window's own writer and the five
    // history fields all fail alike.
    const QString folder = QFileInfo(SettingsFile()).path();
    // The folder goes while the window is already open, so opening was not disturbed and it is the
    // write at the end that fails.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    WriteFileBytes(folder, "not a folder");
    ReportRecorder reports;
    form.reset();
    ASSERT_EQ(reports.messages().size(), 1) << reports.messages().join(QLatin1Char('\n')).toStdString();
    const QString prefix =
        QStringLiteral("Could not write the settings file \"") + SettingsFile() + QStringLiteral("\": ");
    const QString message = reports.messages()[0];
    EXPECT_TRUE(message.startsWith(prefix)) << message.toStdString();
    EXPECT_GT(message.size(), prefix.size()) << "no reason given";
}

TEST_F(HauptFormSettingsTest, AFullDiskAtTheEndIsReportedOnceAndTheOldSettingsStay) {
    const QString folder = QFileInfo(SettingsFile()).path();
    ASSERT_TRUE(QDir().mkpath(folder));
    // Mounted before the file is written, so that the settings lie on the small file system. Where
    // it cannot be mounted, the test is skipped and not failed.
    FullFileSystem disk(folder);
    if (!disk.mounted())
        GTEST_SKIP() << "no small file system to fill: " << disk.skipReason().toStdString();
    const QByteArray old("[Config]\r\nBaseAddress=@example.org\r\n\r\n[Mail]\r\nHistory0=@example.org\r\n\r\n"
                         "[Names]\r\nHistory0=bert\r\n\r\n[Keep]\r\nForeign=stays\r\n\r\n");
    WriteFileBytes(SettingsFile(), old);
    auto form = OpenForm();
    form->hcName->setFocus();
    form->hcName->setEditText(QStringLiteral("alice"));
    form->hcBaseMail->setFocus();
    // The disk is filled after the window has read its settings and "alice" has gone into the
    // history, so there is something new to write and no room for it.
    ASSERT_TRUE(disk.fill()) << disk.skipReason().toStdString();

    ReportRecorder reports;
    form.reset();
    ASSERT_EQ(reports.messages().size(), 1) << reports.messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(reports.messages()[0], QStringLiteral("Could not write the settings file \"") + SettingsFile() +
                                         QStringLiteral("\": ") + qt_error_string(ENOSPC));
    // The old bytes must still be there in full: a write that emptied the file before it ran out
    // of room would lose them.
    EXPECT_EQ(ReadFileBytes(SettingsFile()), old);
    // Besides the filler just the settings file remains, so a failed write leaves no temporary
    // file behind, hidden ones included.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), (QStringList{"filler", "HauptFormTest.ini"}));
}

TEST_F(HauptFormSettingsTest, ARunReadsTheFileOnceAndWritesItOnceKeepingWhatAnotherProcessWrote) {
    WriteFileBytes(SettingsFile(), "[Config]\r\nWidth=30\r\n\r\n[Names]\r\nHistory0=anna\r\nHistory3=dora\r\n");
    const int reads = SettingsFileReads(), writes = SettingsFileWrites();
    {
        auto form = OpenForm();
        EXPECT_EQ(form->udWidth->value(), 30);
        // History0 and History3 become neighbours in the list: the gap in the numbers is skipped.
        EXPECT_EQ(Entries(form->hcName), QStringList({"anna", "dora"}));
        form->hcName->AddItem("bert");
    }
    EXPECT_EQ(SettingsFileReads() - reads, 1);
    EXPECT_EQ(SettingsFileWrites() - writes, 1);
    const TMemIniFile first(SettingsFile());
    EXPECT_EQ(first.ReadString("Names", "History0", "-"), "bert");
    EXPECT_EQ(first.ReadString("Names", "History3", "-"), "dora"); // no section is erased

    {
        auto form = OpenForm();
        form->udWidth->setValue(40);
        // Another program writes the file while this one runs.
        TMemIniFile other(SettingsFile());
        // Collides with the 40 set in the window. The window closes last and changed Width itself,
        // so its value wins; the other program's two further keys do not collide and stay.
        other.WriteString("Config", "Width", "99");
        other.WriteString("Config", "Theirs", "kept");
        other.WriteString("Foreign", "Key", "kept too");
        // Must reach the disk before the block ends, as the window merges with what it then finds
        // there.
        other.UpdateFile();
    }
    const TMemIniFile second(SettingsFile());
    EXPECT_EQ(second.ReadString("Config", "Width", "-"), "40");
    EXPECT_EQ(second.ReadString("Config", "Theirs", "-"), "kept");
    EXPECT_EQ(second.ReadString("Foreign", "Key", "-"), "kept too");
    EXPECT_EQ(second.ReadString("Names", "History0", "-"), "bert");
}

// A line the program cannot read as UTF-8 garbles nothing else, and a run that changes nothing
// leaves the file as it found it.
TEST_F(HauptFormSettingsTest, AStrayByteGarblesNothingAndARunWithoutChangesKeepsTheFile) {
    // E9 begins a three-byte sequence in UTF-8, but a space follows, so the line is not valid
    // UTF-8. It must come back byte for byte, not with a replacement character.
    const QByteArray foreign = "[Keep]\r\nName=caf\xE9 au lait\r\n\r\n";
    // The literals are split after \x9F because a hex escape takes in as many hex digits as
    // follow, and the "e" would be one.
    WriteFileBytes(SettingsFile(), "[Config]\r\nHint=Gr\xC3\xBC\xC3\x9F"
                                   "e\r\n\r\n[Mail]\r\nHistory0=@stra\xC3\x9F"
                                   "e.de\r\n\r\n" +
                                       foreign);
    {
        auto form = OpenForm();
        EXPECT_EQ(form->hcHinweis->currentText(), QString::fromUtf8("Grüße"));
        EXPECT_EQ(Entries(form->hcBaseMail), QStringList({QString::fromUtf8("@straße.de")}));
    }
    // The checks look for single lines and not for an equal file, since this first run adds the
    // keys the file lacked.
    const QByteArray afterFirstRun = ReadFileBytes(SettingsFile());
    EXPECT_TRUE(afterFirstRun.contains("Hint=Gr\xC3\xBC\xC3\x9F"
                                       "e\r\n"));
    EXPECT_TRUE(afterFirstRun.contains("History0=@stra\xC3\x9F"
                                       "e.de\r\n"));
    EXPECT_TRUE(afterFirstRun.contains(foreign));

    { auto form = OpenForm(); }
    // By now the file holds the window's keys, so a run without changes has nothing to add and
    // must leave the same bytes.
    EXPECT_EQ(ReadFileBytes(SettingsFile()), afterFirstRun);
}

namespace {

// The five history fields of a window, each with its section.
std::vector<std::pair<THistoryCombo*, QString>> Histories(THauptForm& form) {
    return {{form.hcBaseMail, "Mail"},
            {form.hcName, "Names"},
            {form.hcHinweis, "Hints"},
            {form.hcImage, "Images"},
            {form.hcDir, "Directories"}};
}

// Reads History0 to History14, as many as a field's MaxItems() of 15 allows. Missing or empty keys
// are skipped, so gaps in the numbers do not show in the result.
QStringList SectionEntries(const QString& section) {
    const TMemIniFile ini(SettingsFile());
    QStringList entries;
    for (int i = 0; i < 15; ++i) {
        const QString value = ini.ReadString(section, QStringLiteral("History%1").arg(i), QString());
        if (!value.isEmpty())
            entries << value;
    }
    return entries;
}

} // namespace

// Two runs at once over one settings file: what each added to a history survives the other's end,
// the later end's entries on top. The other run is a second window of this process, or another
// process that writes the file while this window runs (then also when there was no file at first).
TEST_F(HauptFormSettingsTest, WhatTwoRunsAtOnceAddToAHistoryBothSurvive) {
    const struct {
        const char* name;
        bool fileAtStart;
        bool otherProcess;
    } cases[] = {{"two windows", true, false}, {"another process", true, true}, {"no file at first", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(SettingsFile());
        QByteArray start;
        for (const char* section : {"Mail", "Names", "Hints", "Images", "Directories"})
            start += QByteArray("[") + section + "]\r\nHistory0=AAA\r\nHistory1=BBB\r\n\r\n";
        if (c.fileAtStart)
            WriteFileBytes(SettingsFile(), start);
        const QStringList before = c.fileAtStart ? QStringList{"AAA", "BBB"} : QStringList{};

        // Opened before the other run writes, so b knows the old state and has to merge at its
        // end.
        auto b = OpenForm();
        if (c.otherProcess) {
            TMemIniFile other(SettingsFile()); // as another run's end writes it
            for (const auto& [combo, section] : Histories(*b)) {
                // Writes ONE, AAA, BBB as History0 to History2, or ONE alone when there was no
                // file.
                for (int i = 0; i < before.size() + 1; ++i)
                    other.WriteString(section, QStringLiteral("History%1").arg(i), (QStringList{"ONE"} + before)[i]);
            }
            other.UpdateFile();
        } else {
            auto a = OpenForm();
            for (const auto& [combo, section] : Histories(*a))
                combo->AddItem("ONE");
            // Ends the second window first, so that its ONE is in the file before b writes.
            a.reset();
        }
        for (const auto& [combo, section] : Histories(*b)) {
            combo->AddItem("BBB"); // already there: moved to the top
            combo->AddItem("TWO");
        }
        b.reset();

        for (const char* section : {"Mail", "Names", "Hints", "Images", "Directories"}) {
            // The file holds ONE, AAA, BBB when b ends. b's additions go on top with the latest
            // first, TWO and BBB, and BBB leaves its old place, which gives TWO, BBB, ONE, AAA.
            // Without a file at first there is no AAA.
            EXPECT_EQ(SectionEntries(section),
                      c.fileAtStart ? QStringList({"TWO", "BBB", "ONE", "AAA"}) : QStringList({"TWO", "BBB", "ONE"}))
                << section;
        }
    }
}

// Another program changes each value of "Config" while the window runs: the change stays where the
// window left that value as it read it, and gives way where the window changed it; the program's
// other keys and sections stay either way.
TEST_F(HauptFormSettingsTest, AnotherProgramsChangeToAValueTheWindowLeftStays) {
    const struct {
        const char* key; // nullptr: the name part, whose key is the settings file's own path
        const char* theirs;
        std::function<void(THauptForm&)> change;
        const char* ours;
    } cases[] = {
        {"BaseAddress", "@changed-by-other.org", [](THauptForm& f) { f.hcBaseMail->setEditText("@mine.org"); },
         "@mine.org"},
        {"Hint", "their hint", [](THauptForm& f) { f.hcHinweis->setEditText("my hint"); }, "my hint"},
        {"Image", "their.png", [](THauptForm& f) { f.hcImage->setEditText("my.png"); }, "my.png"},
        {nullptr, "theirname", [](THauptForm& f) { f.hcName->setEditText("myname"); }, "myname"},
        {"Width", "77", [](THauptForm& f) { f.udWidth->setValue(55); }, "55"},
        {"Height", "88", [](THauptForm& f) { f.udHeight->setValue(66); }, "66"},
        {"Directory", "/their/www/", [](THauptForm& f) { f.hcDir->setEditText("/my/www/"); }, "/my/www/"},
        {"ScriptType", "7", [](THauptForm& f) { f.rbScriptLong->setChecked(true); }, "0"},
    };
    for (const auto& c : cases) {
        const QString key = c.key ? QString(c.key) : SettingsFile();
        for (const bool changed : {false, true}) {
            SCOPED_TRACE(key.toStdString() + (changed ? " changed in the window" : " left in the window"));
            // The starting values differ from both theirs and ours in the table, so the value
            // found at the end tells who wrote it.
            WriteFileBytes(SettingsFile(), "[Config]\r\nBaseAddress=@example.org\r\nHint=hint\r\nImage=at.png\r\n"
                                           "Width=30\r\nHeight=40\r\nDirectory=/srv/www/\r\nScriptType=1\r\n" +
                                               QFile::encodeName(SettingsFile()) + "=anna\r\n\r\n");
            {
                auto form = OpenForm();
                if (changed)
                    c.change(*form);
                TMemIniFile other(SettingsFile());
                other.WriteString("Config", key, c.theirs);
                other.WriteString("Config", "Theirs", "kept");
                other.WriteString("Foreign", "Key", "kept too");
                other.UpdateFile();
            }
            const TMemIniFile ini(SettingsFile());
            // For Width the file starts with 30 and the other program writes 77. A window that
            // left it at 30 does not write it, and 77 stays; one that was set to 55 writes 55.
            EXPECT_EQ(ini.ReadString("Config", key, "-"), changed ? c.ours : c.theirs);
            EXPECT_EQ(ini.ReadString("Config", "Theirs", "-"), "kept");
            EXPECT_EQ(ini.ReadString("Foreign", "Key", "-"), "kept too");
        }
    }
}

// A value the file lacks, or holds unreadable, is written all the same, as on a first start.
TEST_F(HauptFormSettingsTest, AValueTheFileLacksOrCannotReadIsWrittenAtTheEnd) {
    WriteFileBytes(SettingsFile(), "[Config]\r\nWidth=abc\r\nScriptType=x\r\n");
    { auto form = OpenForm(); }
    const TMemIniFile ini(SettingsFile());
    // Keys the file already has keep their places, here Width and ScriptType; the missing ones are
    // appended after them. They are present even where the field is empty.
    EXPECT_EQ(ini.ReadSection("Config"), QStringList({"Width", "ScriptType", "BaseAddress", "Hint", "Image",
                                                      SettingsFile(), "Height", "Directory"}));
    EXPECT_EQ(ini.ReadString("Config", "Width", "-"), "20");
    EXPECT_EQ(ini.ReadString("Config", "ScriptType", "-"), "1");
    EXPECT_EQ(ini.ReadString("Config", "Height", "-"), "15");
}

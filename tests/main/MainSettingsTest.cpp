/*
 * Checks how MainSettings travels to and from an ini file in a temporary directory that each test
 * gets afresh. Most tests write Sample() with WriteMainSettings or put raw bytes in the file, then
 * compare what ReadMainSettings or the ini object returns. The ini file's path matters twice, as
 * the place on disk and as the key that holds namePart. The last test covers ClampSpinValue on its
 * own.
 */
#include "main/MainSettings.h"

#include "ini/IniFile.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

// Width, height, scriptTag and namePart differ from the defaults tested below, so a value lost on
// the way cannot pass as a default. The umlaut in the hint exercises the text encoding.
MainSettings Sample() {
    MainSettings s;
    s.baseAddress = QStringLiteral("@example.com");
    s.hint = QStringLiteral("Write to J\u00FCrgen");
    s.image = QStringLiteral("img/mail.gif");
    s.namePart = QStringLiteral("juergen");
    s.width = 32;
    s.height = 999;
    s.directory = QStringLiteral("/srv/www/");
    s.scriptTag = false;
    return s;
}

// Compares field by field so that a failure names the field. A field added to MainSettings needs a
// line here, or the round trip no longer covers it.
void ExpectEqual(const MainSettings& a, const MainSettings& b) {
    EXPECT_EQ(a.baseAddress, b.baseAddress);
    EXPECT_EQ(a.hint, b.hint);
    EXPECT_EQ(a.image, b.image);
    EXPECT_EQ(a.namePart, b.namePart);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.directory, b.directory);
    EXPECT_EQ(a.scriptTag, b.scriptTag);
}

class MainSettingsTest : public ::testing::Test {
protected:
    QString iniName() const { return FDir.filePath(QStringLiteral("zandrel.ini")); }
    QTemporaryDir FDir;
};

} // namespace

TEST_F(MainSettingsTest, EmptyDocumentGivesDefaults) {
    TMemIniFile ini(iniName());
    const MainSettings s = ReadMainSettings(ini, iniName());
    ExpectEqual(s, MainSettings());
    EXPECT_EQ(s.width, 20);
    EXPECT_EQ(s.height, 15);
    EXPECT_TRUE(s.scriptTag);
    EXPECT_TRUE(s.namePart.isEmpty());
}

TEST_F(MainSettingsTest, RoundTripsThroughTheFile) {
    {
        TMemIniFile ini(iniName());
        WriteMainSettings(ini, iniName(), Sample());
        // Writing changes the object in memory; UpdateFile puts it on disk. The second object
        // below then starts from the file alone.
        ini.UpdateFile();
    }
    TMemIniFile ini(iniName());
    ExpectEqual(ReadMainSettings(ini, iniName()), Sample());
}

TEST_F(MainSettingsTest, WritesTheKeysInOrderWithTheNamePartUnderTheFilesPath) {
    TMemIniFile ini(iniName());
    WriteMainSettings(ini, iniName(), Sample());
    ini.UpdateFile();
    // The whole file is compared, so key order, CRLF line ends and the blank line after the
    // section all count. The path replaces %1 as the key of namePart, and scriptTag false appears
    // as ScriptType=0.
    const QString expected = QStringLiteral("[Config]\r\n"
                                            "BaseAddress=@example.com\r\n"
                                            "Hint=Write to J\u00FCrgen\r\n"
                                            "Image=img/mail.gif\r\n"
                                            "%1=juergen\r\n"
                                            "Width=32\r\n"
                                            "Height=999\r\n"
                                            "Directory=/srv/www/\r\n"
                                            "ScriptType=0\r\n"
                                            "\r\n")
                                 .arg(iniName());
    EXPECT_EQ(QString::fromUtf8(ReadFileBytes(iniName())), expected);
}

TEST_F(MainSettingsTest, NamePartBelongsToTheFilesOwnPath) {
    TMemIniFile ini(iniName());
    WriteMainSettings(ini, iniName(), Sample());
    EXPECT_EQ(ini.ReadString(QStringLiteral("Config"), iniName(), QString()), QStringLiteral("juergen"));
    const QString moved = FDir.filePath(QStringLiteral("moved.ini"));
    // Looking under another path finds no name part, while keys with fixed names are still read
    // from the same object.
    EXPECT_TRUE(ReadMainSettings(ini, moved).namePart.isEmpty());
    EXPECT_EQ(ReadMainSettings(ini, moved).baseAddress, QStringLiteral("@example.com"));
}

TEST_F(MainSettingsTest, ReadsTypedValuesByTheFilesRules) {
    struct Case {
        const char* lines;
        int width;
        bool scriptTag;
    };
    // Text that is not a number, or is empty, gives the default: 20 for the width and true for
    // scriptTag. A ScriptType of 7 counts as true, and a width of 5 or 5000 is returned as it
    // stands, without clamping.
    const Case cases[] = {
        {"Width=5\nScriptType=0\n", 5, false},
        {"Width=5000\nScriptType=1\n", 5000, true},
        {"Width=wide\nScriptType=7\n", 20, true},
        {"Width=\nScriptType=yes\n", 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        // The section is written in lower case here, so the lookup must ignore case.
        WriteFileBytes(iniName(), QByteArray("[config]\n") + c.lines);
        TMemIniFile ini(iniName());
        const MainSettings s = ReadMainSettings(ini, iniName());
        EXPECT_EQ(s.width, c.width);
        EXPECT_EQ(s.scriptTag, c.scriptTag);
    }
}

TEST_F(MainSettingsTest, KeepsOtherSectionsAndKeys) {
    WriteFileBytes(iniName(), "[Mail]\nItem0=@a.de\n[Config]\nExtra=kept\nWidth=40\n");
    {
        TMemIniFile ini(iniName());
        WriteMainSettings(ini, iniName(), Sample());
        ini.UpdateFile();
    }
    TMemIniFile ini(iniName());
    EXPECT_EQ(ini.ReadString(QStringLiteral("Mail"), QStringLiteral("Item0"), QString()), QStringLiteral("@a.de"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Config"), QStringLiteral("Extra"), QString()), QStringLiteral("kept"));
    // The old Width=40 is replaced by the sample's 32, while Extra in the same section survives.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Config"), QStringLiteral("Width"), 0), 32);
}

TEST(ClampSpinValue, KeepsTheSpinnerRange) {
    // Values outside 10 to 1000 move to the nearer end: 5 and -3 give 10, and 5000 gives 1000.
    const std::pair<int, int> cases[] = {{5, 10}, {10, 10}, {20, 20}, {1000, 1000}, {5000, 1000}, {-3, 10}};
    for (const auto& [value, shown] : cases)
        EXPECT_EQ(ClampSpinValue(value), shown) << value;
}

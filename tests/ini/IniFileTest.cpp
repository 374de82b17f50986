/*
 * Writes settings files as raw bytes, opens them with TMemIniFile, changes them and compares the
 * bytes that UpdateFile leaves on disk. Most tests take the same path: write a file into a
 * temporary folder, load it in the constructor, edit it in memory, save, then compare the bytes or
 * load the file again. The bytes are compared because lines that were not changed must keep their
 * encoding, spacing and line ends. Parameterized suites repeat this for encodings, odd layouts and
 * texts that could break the line structure. The last tests cover failing reads and writes, where
 * the error must name the file and the old content must survive.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <climits>
#include <optional>
#include <sys/stat.h>

#include "ini/IniFile.h"
#include "support/FullFileSystem.h"
#include "support/Printers.h"
#include "support/TestEnv.h"
#include "util/Errors.h"

namespace {

// GoogleTest creates a new fixture for each test, so no test sees the files of another. The folder
// goes away with the fixture.
class IniFileTest : public testing::Test {
protected:
    QTemporaryDir FDir;
    // Only builds the name and creates nothing, so it also serves for files that are meant to be
    // missing.
    QString path(const QString& name = "Zandrel.ini") const { return FDir.filePath(name); }
    QString write(const QByteArray& bytes, const QString& name = "Zandrel.ini") const {
        WriteFileBytes(path(name), bytes);
        return path(name);
    }
    // Loads and saves without a change in between. The result must equal the input, or the
    // document has altered something on its own.
    static QByteArray Rewritten(const QString& file) {
        TMemIniFile(file).UpdateFile();
        return ReadFileBytes(file);
    }
};

// Laid out as the document writes it, so that an unchanged document gives the same bytes.
const QString CanonicalText = QString::fromUtf8("; Zandrel settings\r\n"
                                                "\r\n"
                                                "[Config]\r\n"
                                                "BaseAddress=@example.org\r\n"
                                                "; a remark of the user\r\n"
                                                "Name=Grüße € 😀\r\n"
                                                "\r\n"
                                                "[Foreign]\r\n"
                                                "Other=kept\r\n"
                                                "\r\n");

// One way to encode CanonicalText. The mark holds the bytes the encoded file has to begin with and
// is empty where no byte-order mark is written.
struct EncodingCase {
    const char* name;
    QStringConverter::Encoding encoding;
    QStringEncoder::Flags flags;
    QByteArray mark;
};

// GoogleTest finds this overload through the argument's type and shows the name in its messages
// instead of a dump of the object's bytes.
void PrintTo(const EncodingCase& c, std::ostream* os) {
    *os << c.name;
}

class IniEncodingTest : public IniFileTest, public testing::WithParamInterface<EncodingCase> {};

TEST_P(IniEncodingTest, AnUnchangedDocumentIsWrittenBackByteForByte) {
    QStringEncoder encoder(GetParam().encoding, GetParam().flags);
    const QByteArray original = encoder.encode(CanonicalText);
    // Guards the test itself: if the encoder left out the mark, the case would exercise a
    // different encoding than its name says. An empty mark passes for any content.
    ASSERT_TRUE(original.startsWith(GetParam().mark));
    const QString file = write(original);

    TMemIniFile ini(file);
    EXPECT_EQ(ini.ReadString("Config", "Name", ""), QString::fromUtf8("Grüße € 😀"));
    ini.UpdateFile();
    EXPECT_EQ(ReadFileBytes(file), original);

    // The new host has a letter beyond ASCII, so the changed line shows whether the save still
    // uses the encoding found at loading.
    ini.WriteString("Config", "BaseAddress", QString::fromUtf8("@bücher.example"));
    ini.UpdateFile();
    // An encoder writes its byte-order mark only at the start of its output. The first one has
    // already done so, and reusing it would give expected bytes without a mark.
    QStringEncoder again(GetParam().encoding, GetParam().flags);
    EXPECT_EQ(ReadFileBytes(file),
              again.encode(QString(CanonicalText).replace("@example.org", QString::fromUtf8("@bücher.example"))));
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, IniEncodingTest,
    testing::Values(EncodingCase{"Utf16Le", QStringConverter::Utf16LE, QStringEncoder::Flag::WriteBom, "\xFF\xFE"},
                    EncodingCase{"Utf16Be", QStringConverter::Utf16BE, QStringEncoder::Flag::WriteBom, "\xFE\xFF"},
                    EncodingCase{"Utf8Mark", QStringConverter::Utf8, QStringEncoder::Flag::WriteBom, "\xEF\xBB\xBF"},
                    EncodingCase{"Utf8", QStringConverter::Utf8, QStringEncoder::Flag::Default, ""}),
    [](const testing::TestParamInfo<EncodingCase>& info) { return std::string(info.param.name); });

TEST_F(IniFileTest, AWindows1252LineIsReadRightAndKeptAsItWas) {
    // The literal is split after \xDF because a hex escape takes in as many hex digits as follow,
    // and the "e" would become part of it. In Windows-1252 the bytes FC, DF and 80 are ü, ß and €.
    const QString file = write("[Config]\r\nHint=Gr\xFC\xDF"
                               "e \x80\r\n");
    TMemIniFile ini(file);
    EXPECT_EQ(ini.ReadString("Config", "Hint", ""), QString::fromUtf8("Grüße €"));
    ini.WriteString("Config", "Image", QString::fromUtf8("Ω.png")); // not in the 8-bit code page
    ini.UpdateFile();
    // The file now mixes encodings: the old line keeps its single bytes while Ω is stored as the
    // UTF-8 pair CE A9. Reading therefore has to decide line by line, which the second load
    // checks.
    EXPECT_EQ(ReadFileBytes(file), QByteArray("[Config]\r\nHint=Gr\xFC\xDF"
                                              "e \x80\r\n"
                                              "Image=\xCE\xA9.png\r\n"));
    TMemIniFile reread(file);
    EXPECT_EQ(reread.ReadString("Config", "Hint", ""), QString::fromUtf8("Grüße €"));
    EXPECT_EQ(reread.ReadString("Config", "Image", ""), QString::fromUtf8("Ω.png"));
}

// A written line takes the encoding of the file's other lines beyond ASCII: Windows-1252 where they
// mostly are, when it fits and does not read as UTF-8; else UTF-8.
TEST_F(IniFileTest, AWrittenLineTakesTheEncodingOfTheOtherLines) {
    const QByteArray windows = "[Config]\r\nHint=Gr\xFC\xDF"
                               "e\r\n[Mail]\r\nHistory0=@stra\xDF"
                               "e.de\r\n";
    // Two of the three lines beyond ASCII are UTF-8 and one is Windows-1252, so the majority
    // decides for UTF-8.
    const QByteArray mostlyUtf8 = "[Config]\r\nHint=Gr\xC3\xBC\xC3\x9F"
                                  "e\r\nImage=\xC3\xA4.png\r\n[Mail]\r\nHistory0=@stra\xDF"
                                  "e.de\r\n";
    // In the third case "Ã¼" would fit Windows-1252 as the bytes C3 BC, but those bytes are also
    // the UTF-8 form of "ü" and would read back as that. The line is written as UTF-8 instead,
    // giving C3 83 C2 BC. In the ASCII case no line sets an example, and UTF-8 is used.
    const struct {
        const char* name;
        QByteArray file;
        QString value;
        QByteArray line;
    } cases[] = {
        {"German into Windows-1252", windows, QString::fromUtf8("Öffnungszeiten für Bücher €"),
         "History1=\xD6"
         "ffnungszeiten f\xFC"
         "r B\xFC"
         "cher \x80\r\n"},
        {"a character beyond it", windows, QString::fromUtf8("Grüße Ω"),
         "History1=Gr\xC3\xBC\xC3\x9F"
         "e \xCE\xA9\r\n"},
        {"bytes that would read as UTF-8", windows, QString::fromUtf8("Ã¼"), "History1=\xC3\x83\xC2\xBC\r\n"},
        {"mostly UTF-8", mostlyUtf8, QString::fromUtf8("für"),
         "History1=f\xC3\xBC"
         "r\r\n"},
        {"ASCII only", "[Mail]\r\nHistory0=a\r\n", QString::fromUtf8("für"),
         "History1=f\xC3\xBC"
         "r\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = write(c.file);
        {
            TMemIniFile ini(file);
            ini.WriteString("Mail", "History1", c.value);
            ini.UpdateFile();
        }
        const QByteArray bytes = ReadFileBytes(file);
        // [Mail] is the last section in each of these files, so the new line lands at the very
        // end. The old bytes must be an exact prefix, and whatever follows them is the written
        // line.
        EXPECT_TRUE(bytes.startsWith(c.file)) << "the other lines stay as they were";
        EXPECT_EQ(bytes.mid(c.file.size()), c.line);
        TMemIniFile reread(file);
        EXPECT_EQ(reread.ReadString("Mail", "History1", ""), c.value);
    }
}

// The line has to occur in the bytes exactly as given, line end included, since the expected file
// is made by replacing it with the rewritten one.
struct LosslessCase {
    const char* name;
    QByteArray bytes;
    QByteArray line;      // the line of [Mail] History0, as the file has it
    QByteArray rewritten; // that line after History0 is set to "@bücher.de"
};

void PrintTo(const LosslessCase& c, std::ostream* os) {
    *os << c.name;
}

// Copies the memory of the literal, two bytes for each code unit and without the terminator. The
// low byte comes first only on a little-endian machine. A lone surrogate passes through untouched,
// which an encoder would not allow.
QByteArray Utf16Le(const char16_t* text) {
    return QByteArray(reinterpret_cast<const char*>(text), qsizetype(std::char_traits<char16_t>::length(text) * 2));
}

class IniLosslessTest : public IniFileTest, public testing::WithParamInterface<LosslessCase> {};

// Whatever the document does not change it writes back as it was, and one change touches one line.
TEST_P(IniLosslessTest, OnlyTheChangedLineDiffers) {
    const LosslessCase& c = GetParam();
    ASSERT_TRUE(c.bytes.contains(c.line));
    const QString file = write(c.bytes);
    EXPECT_EQ(Rewritten(file), c.bytes);
    {
        TMemIniFile ini(file);
        // The names are given in lower case although the files mostly spell them otherwise:
        // sections and keys are found without regard to case.
        EXPECT_EQ(ini.ReadString("mail", "history0", ""), QString::fromUtf8("@straße.de"));
        // Writing the value a line already has must not count as a change. Otherwise "  History0 =
        // ..." would lose its spaces and its Windows-1252 byte here.
        ini.WriteString("Mail", "History0", QString::fromUtf8("@straße.de")); // the same value
        ini.UpdateFile();
        EXPECT_EQ(ReadFileBytes(file), c.bytes);
        ini.WriteString("Mail", "History0", QString::fromUtf8("@bücher.de"));
        ini.UpdateFile();
    }
    // A changed line is laid out anew: no blanks around the key or the value, and CR LF at its end
    // even where the old line ended in a lone CR or LF. The lines around it keep their own line
    // ends.
    EXPECT_EQ(ReadFileBytes(file), QByteArray(c.bytes).replace(c.line, c.rewritten));
    TMemIniFile reread(file);
    EXPECT_EQ(reread.ReadString("Mail", "History0", ""), QString::fromUtf8("@bücher.de"));
    EXPECT_EQ(reread.ReadString("Config", "Hint", ""), QString::fromUtf8("Grüße"));
}

// The windows1252Line case has one other line beyond ASCII, and it is UTF-8, so the changed
// History0 moves from DF to UTF-8 bytes. The oddLayout case mixes CR, LF and CR LF and has a
// section line without its closing bracket. In the last case the lone surrogate D800 has no valid
// decoding, yet it must come back as the same two bytes.
INSTANTIATE_TEST_SUITE_P(
    Files, IniLosslessTest,
    testing::Values(LosslessCase{"strayByteInAnotherSection",
                                 "[Config]\nHint=Gr\xC3\xBC\xC3\x9F"
                                 "e\n\n[Mail]\nHistory0=@stra\xC3\x9F"
                                 "e.de\n\n[Foreign]\nName=caf\xE9\n",
                                 "History0=@stra\xC3\x9F"
                                 "e.de\n",
                                 "History0=@b\xC3\xBC"
                                 "cher.de\r\n"},
                    LosslessCase{"windows1252Line",
                                 "[Mail]\r\n  History0 = @stra\xDF"
                                 "e.de  \r\n[Config]\r\nHint=Gr\xC3\xBC\xC3\x9F"
                                 "e",
                                 "  History0 = @stra\xDF"
                                 "e.de  \r\n",
                                 "History0=@b\xC3\xBC"
                                 "cher.de\r\n"},
                    LosslessCase{"oddLayout",
                                 "; top\r\r\n\t[ mail ]\r\n\n\nHistory0\t=@stra\xC3\x9F"
                                 "e.de\rjunk\n[Broken\n[config]\nHINT=Gr\xC3\xBC\xC3\x9F"
                                 "e\n\n\n",
                                 "History0\t=@stra\xC3\x9F"
                                 "e.de\r",
                                 "History0=@b\xC3\xBC"
                                 "cher.de\r\n"},
                    LosslessCase{"longLinesAndCrLineEnds",
                                 "[Mail]\r; " + QByteArray(3000, 'x') +
                                     "\rHistory0=@stra\xC3\x9F"
                                     "e.de\r[Config]\rHint=Gr\xC3\xBC\xC3\x9F"
                                     "e\r",
                                 "History0=@stra\xC3\x9F"
                                 "e.de\r",
                                 "History0=@b\xC3\xBC"
                                 "cher.de\r\n"},
                    LosslessCase{"utf16WithALoneSurrogate",
                                 "\xFF\xFE" + Utf16Le(u"[Config]\r\nHint=Grüße\r\n; \xD800 lone\r\n\n[Mail]\r\n"
                                                      u"History0=@straße.de\r\n"),
                                 Utf16Le(u"History0=@straße.de\r\n"), Utf16Le(u"History0=@bücher.de\r\n")}),
    [](const testing::TestParamInfo<LosslessCase>& info) { return std::string(info.param.name); });

TEST_F(IniFileTest, ReadingTrimsSkipsCommentsAndSplitsAtTheFirstEquals) {
    // The lone CR after "[ Config ]" ends that line, so "Name" starts a line of its own.
    const QString file = write("  ; leading comment   \n"
                               "key before=any section\n"
                               "\t[ Config ]  \r"
                               "  Name  =  a = b  \r\n"
                               "EMPTY=\n"
                               "\n"
                               "no equals sign\n"
                               "[config]\n"
                               "name=second\n"
                               "Extra=1\n"
                               "[Broken\n"
                               "x=1\n");
    TMemIniFile ini(file);
    // Of two equal keys the first one counts, so "second" is not returned. The split is at the
    // first equals sign, which leaves "a = b" whole.
    EXPECT_EQ(ini.ReadString("CONFIG", "nAmE", "-"), "a = b");
    // A key with nothing after the equals sign exists with an empty value, so the default is not
    // used.
    EXPECT_EQ(ini.ReadString("Config", "Empty", "-"), "");
    EXPECT_TRUE(ini.ValueExists("config", "empty"));
    EXPECT_FALSE(ini.ValueExists("config", "no equals sign"));
    EXPECT_EQ(ini.ReadString("Config", "key before", "-"), "-");
    // "[config]" continues the section "Config" and does not add a second one. The list shows the
    // spelling met first.
    EXPECT_EQ(ini.ReadSections(), QStringList{"Config"});
    // "[Broken" lacks its closing bracket and opens no section, so "x" still belongs to Config.
    // The repeated "name" is listed once.
    EXPECT_EQ(ini.ReadSection("config"), (QStringList{"Name", "EMPTY", "Extra", "x"}));
    EXPECT_FALSE(ini.SectionExists("Broken"));

    // Nothing the user wrote is lost, nor its layout; a new key follows the section's last line.
    const QByteArray before = ReadFileBytes(file);
    ini.UpdateFile();
    EXPECT_EQ(ReadFileBytes(file), before);
    ini.WriteString("Config", "Added", "new");
    ini.UpdateFile();
    // The section's last line is the one in its second part, so the new key goes after "x=1" and
    // not after the first block.
    EXPECT_EQ(ReadFileBytes(file), QByteArray(before).replace("x=1\n", "x=1\nAdded=new\r\n"));
}

TEST_F(IniFileTest, CommentsAboveASectionStayWithIt) {
    const QByteArray text("[A]\r\nk=1\r\n; end of A\r\n\r\n; about B\r\n[B]\r\nx=1\r\n\r\n");
    EXPECT_EQ(Rewritten(write(text)), text);
    TMemIniFile ini(path());
    // "; about B" stands directly above the section line and is removed with it. "; end of A" is
    // kept apart by an empty line and stays with A.
    ini.EraseSection("b");
    ini.UpdateFile();
    EXPECT_EQ(ReadFileBytes(path()), QByteArray("[A]\r\nk=1\r\n; end of A\r\n\r\n"));
}

TEST_F(IniFileTest, ChangesKeepOrderSpellingAndForeignContent) {
    const QString file = write("[Config]\r\nWidth=5\r\nWidth=6\r\nKeep=me\r\n\r\n[Mail]\r\nHistory0=a\r\n\r\n");
    {
        TMemIniFile ini(file);
        // Only the first Width changes, which is the one that reading returns. It keeps the
        // spelling of the file, not that of the call.
        ini.WriteInteger("CONFIG", "WIDTH", -12);
        // A new key goes after "Keep=me" and before the empty line that closes the section.
        // Booleans are stored as 0 and 1.
        ini.WriteBool("config", "ScriptType", false);
        ini.WriteBool("New", "On", true);
        ini.EraseSection("mail");
        // Erasing or deleting what is not there does nothing. In particular, it must not create
        // the section "Missing".
        ini.EraseSection("Missing");
        ini.DeleteKey("Missing", "x");
        EXPECT_EQ(ini.ReadSections(), (QStringList{"Config", "New"}));
        ini.UpdateFile();
    }
    EXPECT_EQ(ReadFileBytes(file), QByteArray("[Config]\r\nWidth=-12\r\nWidth=6\r\nKeep=me\r\nScriptType=0\r\n\r\n"
                                              "[New]\r\nOn=1\r\n\r\n"));
}

TEST_F(IniFileTest, ADeletedKeyDoesNotComeBackFromALaterCopy) {
    const QString file = write("[A]\r\nk=1\r\nk=2\r\n\r\n");
    {
        TMemIniFile ini(file);
        // Both copies have to go. If only the first were removed, "k=2" would become the first one
        // and the key would be back with another value.
        ini.DeleteKey("a", "K");
        EXPECT_FALSE(ini.ValueExists("A", "k"));
        ini.UpdateFile();
    }
    EXPECT_FALSE(TMemIniFile(file).ValueExists("A", "k"));
    {
        TMemIniFile ini(file);
        ini.WriteString("A", "k", "3");
        // Erasing also discards the value written just before it. The next write starts a new
        // section that holds nothing but "k=4".
        ini.EraseSection("A");
        ini.WriteString("A", "k", "4"); // a fresh section after erasing
        ini.UpdateFile();
    }
    EXPECT_EQ(ReadFileBytes(file), QByteArray("[A]\r\nk=4\r\n\r\n"));
}

// Files joined together leave byte-order marks inside the text: such a mark reads as blank, so a
// section behind it is found. Brought to the start of the file by erasing what stood before it, it
// would become the file's mark and change how the file reads; an empty line keeps it inside.
TEST_F(IniFileTest, AStrayByteOrderMarkInsideTheTextIsBlank) {
    // EF BB BF is the UTF-8 byte-order mark, here at the start of the third line. If it counted as
    // text, that line would not begin with a bracket and Config would not be found.
    const QByteArray text("[Gone]\r\nk=1\r\n\xEF\xBB\xBF[Config]\r\nHint=x\r\n");
    const QString file = write(text);
    EXPECT_EQ(TMemIniFile(file).ReadString("Config", "Hint", "missing"), "x");
    EXPECT_EQ(Rewritten(file), text);
    {
        TMemIniFile ini(file);
        ini.EraseSection("Gone");
        ini.UpdateFile();
    }
    // The leading CR LF is the empty line that keeps the mark away from the first byte of the
    // file.
    EXPECT_EQ(ReadFileBytes(file), QByteArray("\r\n\xEF\xBB\xBF[Config]\r\nHint=x\r\n"));
    EXPECT_EQ(TMemIniFile(file).ReadString("Config", "Hint", "missing"), "x");
}

// A text that could break the line structure if it were written as it stands. The section and key
// are used unchanged for reading, so a lookup must find what was written under the same odd names.
struct HostileCase {
    const char* name;
    QString section;
    QString key;
    QString value;
    QString expected; // what the document gives back, before and after the file round trip
};

void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.name;
}

class IniHostileTextTest : public IniFileTest, public testing::WithParamInterface<HostileCase> {};

TEST_P(IniHostileTextTest, WhatIsWrittenReadsBackWithoutBreakingTheLines) {
    const HostileCase& c = GetParam();
    const QString file = write("[S]\r\na=untouched\r\n\r\n");
    TMemIniFile ini(file);
    ini.WriteString(c.section, c.key, c.value);
    // The value is checked before the save as well, so memory and file cannot disagree: what could
    // not be stored is already adjusted when it is written into the document.
    EXPECT_EQ(ini.ReadString(c.section, c.key, "-"), c.expected);
    const QStringList sections = ini.ReadSections();
    ini.UpdateFile();

    TMemIniFile reread(file);
    EXPECT_EQ(reread.ReadString(c.section, c.key, "-"), c.expected);
    // A section made up by the written text, such as [T] or [y], would show as a difference here.
    EXPECT_EQ(reread.ReadSections(), sections);
    EXPECT_EQ(reread.ReadString("S", "a", "-"), "untouched");
    // The number of keys shows whether a value has split into further lines. The names are not
    // compared, as a key may be stored in another form than it was given.
    EXPECT_EQ(reread.ReadSection("S").size(), ini.ReadSection("S").size());
}

// Each CR and each LF in a value becomes one blank, so CR LF leaves two: "one\r\ntwo" reads as
// "one  two". Blanks at the ends are trimmed, which is why "\n[T]\r\nb=c" gives "[T]  b=c". The
// key "[x" with the value "y]" would form the line "[x=y]", which looks like a section. A key
// "a=b" would be cut at its own equals sign.
INSTANTIATE_TEST_SUITE_P(Cases, IniHostileTextTest,
                         testing::Values(HostileCase{"lineBreaksInValue", "S", "k", "one\r\ntwo\rthree\nfour",
                                                     "one  two three four"},
                                         HostileCase{"valueLooksLikeASection", "S", "k", "\n[T]\r\nb=c", "[T]  b=c"},
                                         HostileCase{"paddedValue", "S", "k", "  padded\t", "padded"},
                                         HostileCase{"equalsInKey", "S", "a=b", "v", "v"},
                                         HostileCase{"keyAndValueFormASectionLine", "S", "[x", "y]", "y]"},
                                         HostileCase{"keyLooksLikeAComment", "S", ";k", "v", "v"},
                                         HostileCase{"lineBreakInKey", "S", "k\r\n[T]", "v", "v"},
                                         HostileCase{"pathAsKey", "S", "/home/a=b/.config/Zandrel.ini", "name", "name"},
                                         HostileCase{"bracketInSection", "a]b", "k", "v", "v"},
                                         HostileCase{"lineBreakInSection", "x\r\n[y]", "k", "v", "v"},
                                         HostileCase{"emptyNames", "", "", "v", "v"}),
                         [](const testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

struct NumberCase {
    const char* value;
    std::optional<int> integer; // none: read as missing
};

TEST_F(IniFileTest, IntegerAndBooleanReadingRules) {
    // Only a whole decimal number that fits an int counts, with an optional sign and blanks around
    // it. "007" is 7 and not octal, and "0x10" is not a number. 2147483647 is accepted, while
    // 2147483648 is treated as missing and neither wraps nor stops at the limit.
    const NumberCase cases[] = {
        {"5", 5},
        {" 7 ", 7},
        {"abc", {}},
        {"", {}},
        {"0", 0},
        {"2", 2},
        {"-1", -1},
        {"1.5", {}},
        {"+3", 3},
        {"007", 7},
        {"0x10", {}},
        {"5 6", {}},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"2147483648", {}},
        {"-2147483649", {}},
        {"99999999999999999999", {}},
        {"-", {}},
        {"true", {}},
    };
    // Gives each value a key with its index, so the first lines are k0=5 and "k1= 7 ".
    QByteArray text("[N]\r\n");
    for (size_t i = 0; i < std::size(cases); ++i)
        text += "k" + QByteArray::number(qulonglong(i)) + "=" + cases[i].value + "\r\n";
    TMemIniFile ini(write(text));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const QString key = "k" + QString::number(i);
        const std::optional<int> n = cases[i].integer;
        SCOPED_TRACE(cases[i].value);
        // The default 42 is not among the values, so getting it back proves that the text was
        // refused.
        EXPECT_EQ(ini.ReadInteger("N", key, 42), n.value_or(42));
        // A boolean is read as an integer, and anything but 0 is true, so 2 and -1 are true. Text
        // such as "true" is no number and leaves the default, hence the check with both defaults.
        EXPECT_EQ(ini.ReadBool("N", key, true), n ? *n != 0 : true);
        EXPECT_EQ(ini.ReadBool("N", key, false), n ? *n != 0 : false);
    }
    EXPECT_EQ(ini.ReadInteger("N", "missing", 20), 20);
    EXPECT_TRUE(ini.ReadBool("Missing", "k0", true));
}

TEST_F(IniFileTest, AMissingFileGivesAnEmptyDocumentAndIsCreated) {
    const QString file = path("new.ini");
    // A missing file is no error. Nothing is created until UpdateFile.
    TMemIniFile ini(file);
    EXPECT_TRUE(ini.ReadSections().isEmpty());
    EXPECT_EQ(ini.ReadString("S", "k", "def"), "def");
    EXPECT_EQ(ini.FileName(), file);
    ini.WriteString("S", "k", QString::fromUtf8("ä"));
    ini.UpdateFile();
    EXPECT_EQ(ReadFileBytes(file), QByteArray("[S]\r\nk=\xC3\xA4\r\n\r\n"));                    // UTF-8, no mark
    // Hidden files are listed too, so a temporary file left by the save would show up.
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"new.ini"}); // no leftovers
}

TEST_F(IniFileTest, AFileThatCannotBeReadRaisesAnErrorNamingIt) {
    ASSERT_TRUE(QDir(FDir.path()).mkdir("folder.ini"));
    // Opening a pipe for reading normally waits until a writer appears. There is none here, so a
    // loader that simply opened the file would hang.
    ASSERT_EQ(mkfifo(QFile::encodeName(path("pipe.ini")).constData(), 0600), 0);
    for (const QString name : {"folder.ini", "pipe.ini"}) {
        SCOPED_TRACE(name.toStdString());
        try {
            TMemIniFile ini(path(name));
            ADD_FAILURE() << "no error";
        } catch (const ZandrelError& e) {
            EXPECT_TRUE(e.message().contains(path(name))) << e.message().toStdString();
        }
    }
}

TEST_F(IniFileTest, AFileThatCannotBeWrittenRaisesAnErrorNamingIt) {
    write("not a folder", "plain");
    // The path goes through a regular file as if it were a folder, so the settings file can be
    // neither found nor created.
    const QString throughFile = path("plain/Zandrel.ini");
    // Loading stays outside the try block: such a path counts as a missing file and must not raise
    // an error. Only the save fails.
    TMemIniFile ini(throughFile);
    ini.WriteString("S", "k", "v");
    try {
        ini.UpdateFile();
        FAIL() << "no error";
    } catch (const ZandrelError& e) {
        EXPECT_TRUE(e.message().contains(throughFile)) << e.message().toStdString();
    }
    EXPECT_EQ(ReadFileBytes(path("plain")), QByteArray("not a folder"));
}

TEST_F(IniFileTest, NewLinesNeverJoinALastLineWithoutLineEnd) {
    // The last line has no line end. It must get one first, or the new key would be glued to the
    // value as "k=1j=2".
    const QString file = write("[A]\r\nk=1");
    {
        TMemIniFile ini(file);
        ini.WriteString("A", "j", "2");
        ini.WriteString("B", "x", "1");
        ini.UpdateFile();
    }
    EXPECT_EQ(ReadFileBytes(file), QByteArray("[A]\r\nk=1\r\nj=2\r\n\r\n[B]\r\nx=1\r\n\r\n"));
}

// A new section goes after an empty line, as every section the document writes is followed by one;
// an empty line already there (blanks count) is not doubled, and a new file starts with the header.
TEST_F(IniFileTest, ANewSectionFollowsAnEmptyLine) {
    // Only what is missing gets added. After "History0=a\n" that is one CR LF for the empty line,
    // and the LF stays as it was. After a last line without an end it is two, one to close the
    // line and one for the empty line.
    const struct {
        QByteArray before, after;
    } cases[] = {
        {"[Names]\r\nHistory0=a\r\n", "[Names]\r\nHistory0=a\r\n\r\n[Images]\r\nHistory0=b\r\n\r\n"},
        {"[Names]\nHistory0=a\n", "[Names]\nHistory0=a\n\r\n[Images]\r\nHistory0=b\r\n\r\n"},
        {"[Names]\rHistory0=a", "[Names]\rHistory0=a\r\n\r\n[Images]\r\nHistory0=b\r\n\r\n"},
        {"[Names]\r\n", "[Names]\r\n\r\n[Images]\r\nHistory0=b\r\n\r\n"},
        {"; only a remark", "; only a remark\r\n\r\n[Images]\r\nHistory0=b\r\n\r\n"},
        {"[Names]\r\nHistory0=a\r\n \t\r\n", "[Names]\r\nHistory0=a\r\n \t\r\n[Images]\r\nHistory0=b\r\n\r\n"},
        {"[Names]\r\nHistory0=a\r\n\r\n", "[Names]\r\nHistory0=a\r\n\r\n[Images]\r\nHistory0=b\r\n\r\n"},
        {"", "[Images]\r\nHistory0=b\r\n\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before.toStdString());
        const QString file = write(c.before);
        {
            TMemIniFile ini(file);
            ini.WriteString("Images", "History0", "b");
            ini.UpdateFile();
        }
        EXPECT_EQ(ReadFileBytes(file), c.after);
    }
}

// An erased section takes its empty lines along only where the lines before it end in one.
TEST_F(IniFileTest, AnErasedSectionLeavesTheSectionsAroundItApart) {
    // In the first case A already ends in an empty line, so B disappears completely. In the second
    // A does not, so the empty line after B stays to separate A from D. In the third nothing
    // stands before B, and the file then begins directly with D. The section C shows that later
    // additions still find the right spacing.
    const struct {
        QByteArray before, after;
    } cases[] = {
        {"[A]\r\nk=1\r\n\r\n[B]\r\nx=1", "[A]\r\nk=1\r\n\r\n[C]\r\ny=2\r\n\r\n"},
        {"[A]\r\nk=1\r\n[B]\r\nx=1\r\n\r\n[D]\r\nz=3\r\n", "[A]\r\nk=1\r\n\r\n[D]\r\nz=3\r\n\r\n[C]\r\ny=2\r\n\r\n"},
        {"[B]\r\nx=1\r\n\r\n[D]\r\nz=3\r\n\r\n", "[D]\r\nz=3\r\n\r\n[C]\r\ny=2\r\n\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before.toStdString());
        const QString file = write(c.before);
        {
            TMemIniFile ini(file);
            ini.EraseSection("B");
            ini.WriteString("C", "y", "2");
            ini.UpdateFile();
        }
        EXPECT_EQ(ReadFileBytes(file), c.after);
    }
}

TEST_F(IniFileTest, ALinkedFileUpdatesItsTargetAndTheLinkStays) {
    const QString target = write("[Config]\r\nWidth=1\r\n", "target.ini");
    // The document is opened through the link. A save that put a new file in place of the given
    // path would replace the link and leave the target with its old width.
    ASSERT_TRUE(QFile::link(target, path()));
    TMemIniFile ini(path());
    ini.WriteInteger("Config", "Width", 2);
    ini.UpdateFile();
    EXPECT_TRUE(QFileInfo(path()).isSymLink());
    EXPECT_EQ(ReadFileBytes(target), QByteArray("[Config]\r\nWidth=2\r\n"));
}

TEST_F(IniFileTest, AFailedWriteLeavesTheOldFileWhole) {
    const QByteArray old("[Config]\r\nWidth=20\r\n\r\n");
    const QString file = write(old);
    // The immutable flag blocks writing into the file as well as replacing it. Setting it takes
    // privileges and a file system that supports it, so the test is skipped where the command
    // fails or cannot be started.
    if (QProcess::execute("chattr", {"+i", file}) != 0)
        GTEST_SKIP() << "chattr +i is not supported here";
    // Clears the flag when the test body is left by any route. The fixture is destroyed later, and
    // its temporary folder could not delete a file that is still immutable.
    struct Unfreeze {
        QString file;
        ~Unfreeze() { QProcess::execute("chattr", {"-i", file}); }
    } unfreeze{file};

    TMemIniFile ini(file);
    ini.WriteInteger("Config", "Width", 30);
    EXPECT_THROW(ini.UpdateFile(), ZandrelError);
    EXPECT_EQ(ReadFileBytes(file), old);
    // A temporary file from the failed attempt would be listed here as well.
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Zandrel.ini"});
}

// Nothing of the new content fits: the save fails, says why, and the old settings stay as they were.
TEST_F(IniFileTest, ASaveOnAFullDiskLeavesTheOldFileWholeAndRaisesTheError) {
    ASSERT_TRUE(QDir(FDir.path()).mkdir("disk"));
    FullFileSystem disk(path("disk"));
    if (!disk.mounted())
        GTEST_SKIP() << "no small file system to fill: " << disk.skipReason().toStdString();
    const QByteArray old("[Config]\r\nBaseAddress=@example.org\r\nWidth=20\r\nHeight=15\r\n\r\n"
                         "[Mail]\r\nHistory0=@example.org\r\nHistory1=@example.net\r\n\r\n"
                         "[Names]\r\nHistory0=bert\r\n\r\n[Keep]\r\nForeign=stays\r\n\r\n");
    // The old file is written and loaded while there is still room. The disk is filled only
    // afterwards, so the save alone meets the shortage.
    const QString file = write(old, "disk/Zandrel.ini");
    TMemIniFile ini(file);
    ini.WriteString("Names", "History0", "alice");
    ini.WriteString("Names", "History1", "bert");
    ASSERT_TRUE(disk.fill()) << disk.skipReason().toStdString();

    try {
        ini.UpdateFile();
        ADD_FAILURE() << "no error";
    } catch (const ZandrelError& e) {
        // The text must carry the reason for ENOSPC itself, not that of a later call made while
        // cleaning up after the failure.
        EXPECT_EQ(e.message(), "Could not write the settings file \"" + file + "\": " + qt_error_string(ENOSPC));
    }
    EXPECT_EQ(ReadFileBytes(file), old);
    // The file "filler" belongs to the full disk. Anything beyond these two would be a remnant of
    // the failed save.
    EXPECT_EQ(QDir(path("disk")).entryList(QDir::Files | QDir::Hidden), (QStringList{"filler", "Zandrel.ini"}));
}

TEST_F(IniFileTest, ALargeFileIsReadAndWrittenBackUnchanged) {
    // Each section has one section line and 99 keys, so 1000 sections give 100,000 lines. The
    // empty line after each section comes on top of that.
    const int sections = 1000, keysPerSection = 99; // 100,000 lines with the section lines
    QByteArray text;
    for (int s = 0; s < sections; ++s) {
        text += "[Section" + QByteArray::number(s) + "]\r\n";
        for (int k = 0; k < keysPerSection; ++k)
            text += "Key" + QByteArray::number(k) + "=value " + QByteArray::number(s * keysPerSection + k) + "\r\n";
        text += "\r\n";
    }
    const QString file = write(text);
    {
        TMemIniFile ini(file);
        // The last key of the last section: 999 * 99 + 98 = 98999. Finding it shows that the file
        // was read to its end.
        EXPECT_EQ(ini.ReadString("section999", "key98", ""), "value 98999");
        ini.UpdateFile();
    }
    EXPECT_EQ(ReadFileBytes(file), text);
}

} // namespace

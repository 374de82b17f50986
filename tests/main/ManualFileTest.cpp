/*
 * Checks how a manual is read and how it is found, against real files, folders and pipes in
 * temporary directories. The reading tests write bytes to a file and compare the decoded text, or
 * the error raised for a pipe. The lookup tests share a fixture that builds a working directory
 * and an install prefix, then place manuals there and compare the path the lookup returns. The
 * fixture takes the installed copy's place from the candidate list, so these tests depend on the
 * order of that list as well.
 */
#include "main/ManualFile.h"
#include "util/Errors.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QTemporaryDir>
#include <sys/stat.h>

namespace {

// One encoding: the bytes put in the file and the text that must come back. The name labels
// failures and also names the file, so it must be unique and valid as a file name.
struct Case {
    const char* name;
    QByteArray bytes;
    QString text;
};

} // namespace

TEST(ReadManualText, DecodesEveryEncodingAndEndsLinesWithNewline) {
    // The UTF-16 rows pass their length because they contain zero bytes, at which a plain C string
    // would end. In the mixed row, "d\r\r\ne" holds a lone \r and then one \r\n pair, so two
    // newlines stand between d and e.
    const Case cases[] = {
        {"utf-8", "J\xC3\xBCrgen\n\xE2\x82\xAC 5\n", QStringLiteral("J\u00FCrgen\n\u20AC 5\n")},
        {"utf-8 with mark", "\xEF\xBB\xBF\xC3\xA4\r\nb", QStringLiteral("\u00E4\nb")},
        {"utf-16 le with mark", QByteArray("\xFF\xFE\xFC\x00\r\x00\n\x00x\x00", 10), QStringLiteral("\u00FC\nx")},
        {"utf-16 be with mark", QByteArray("\xFE\xFF\x20\xAC\x00\r\x00y", 8), QStringLiteral("\u20AC\ny")},
        {"windows-1252", "J\xFCrgen \x80\r\n", QStringLiteral("J\u00FCrgen \u20AC\n")},
        {"mixed line ends", "a\r\nb\rc\nd\r\r\ne", QStringLiteral("a\nb\nc\nd\n\ne")},
        {"empty", QByteArray(), QString()},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QString::fromUtf8(c.name) + QStringLiteral(".txt"));
        WriteFileBytes(file, c.bytes);
        EXPECT_EQ(ReadManualText(file), c.text);
    }
}

TEST(ReadManualText, MissingFileOrAFolderOfThatNameGivesEmptyText) {
    QTemporaryDir dir;
    EXPECT_TRUE(ReadManualText(dir.filePath(ManualFileName)).isEmpty());
    ASSERT_TRUE(QDir(dir.path()).mkdir(ManualFileName));
    EXPECT_TRUE(ReadManualText(dir.filePath(ManualFileName)).isEmpty());
}

// The error for a manual that is not a regular file, by the language the test runs in: CTest runs
// it in English and once more under a German environment.
struct LanguageCase {
    // Compared with the whole value of LANGUAGE, so a list such as "de:en" matches no row.
    QByteArray language;
    QString message;
};
const LanguageCase NotARegularFile[] = {
    {"", QStringLiteral("Could not read the manual \"%1\": It is not a regular file.")},
    {"de", QStringLiteral("Die Anleitung \"%1\" konnte nicht gelesen werden: Es ist keine gewöhnliche Datei.")},
};

TEST(ReadManualText, PipeRaisesAnErrorNamingItInsteadOfWaiting) {
    const auto expected = std::find_if(std::begin(NotARegularFile), std::end(NotARegularFile),
                                       [](const LanguageCase& c) { return c.language == qgetenv("LANGUAGE"); });
    // Stops the test before expected is dereferenced below, since the search returns the end of
    // the table when no row matches.
    ASSERT_NE(expected, std::end(NotARegularFile)) << "no message for LANGUAGE=" << qgetenv("LANGUAGE").constData();
    QTemporaryDir dir;
    const QString file = dir.filePath(ManualFileName);
    // Opening a pipe for reading normally blocks until a writer appears, and none does here. A
    // reader that opened the file before checking its kind could hang the test instead of failing
    // it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0644), 0);
    try {
        ReadManualText(file);
        FAIL() << "no error for a pipe";
    } catch (const ZandrelError& e) {
        EXPECT_EQ(e.message().toStdString(), expected->message.arg(file).toStdString());
    }
}

namespace {

// A working directory, and a program folder inside an install prefix whose data folder may hold
// the installed copy.
class ManualLookup : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(Work()));
        ASSERT_TRUE(QDir().mkpath(ProgramDir()));
        // The installed copy's place is taken from the lookup itself; its folder must lie outside
        // the program's folder, in the prefix.
        const QString installed = ManualFileCandidates(Work(), ProgramDir()).value(1);
        ASSERT_FALSE(installed.startsWith(ProgramDir())) << installed.toStdString();
        if (!installed.startsWith(FRoot.path()))
            GTEST_SKIP() << "the install folders are absolute and apart: " << installed.toStdString();
        // Only the parent folder is made, so that a test can put either a file or a folder at the
        // place itself.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(installed).path()));
    }
    QString Work() const { return FRoot.filePath("work"); }
    QString ProgramDir() const { return FRoot.filePath("prefix/bin"); }
    // Turns a short name from the tables into a full path. Any name besides the first two, such as
    // "beside", gives the program's folder.
    QString Place(const QString& where) const {
        if (where == "work")
            return Work() + '/' + ManualFileName;
        // Index 1 is the installed copy only when no language is passed. With "de_AT" each place
        // yields three names, and index 1 would be the German manual in the working directory.
        if (where == "installed")
            return ManualFileCandidates(Work(), ProgramDir()).value(1);
        return ProgramDir() + '/' + ManualFileName;
    }

    // GoogleTest builds a new fixture object for each test, so tests share no files, but the cases
    // looped over within one test do.
    QTemporaryDir FRoot;
};

struct LookupCase {
    const char* name;
    QStringList files;   // places that hold a manual file
    QStringList folders; // places that hold a folder of the manual's name
    const char* found;   // the place found, or "" for none
};

} // namespace

TEST_F(ManualLookup, WorkingDirectoryFirstThenTheInstalledCopyThenTheProgramsFolder) {
    const LookupCase cases[] = {
        {"nowhere", {}, {}, ""},
        {"working directory only", {"work"}, {}, "work"},
        {"working directory before the others", {"work", "installed", "beside"}, {}, "work"},
        {"installed copy", {"installed"}, {}, "installed"},
        {"installed copy before the program's folder", {"installed", "beside"}, {}, "installed"},
        {"program's folder, as in a build tree", {"beside"}, {}, "beside"},
        {"a folder of that name is passed over", {"installed"}, {"work"}, "installed"},
        {"only folders", {}, {"work", "installed", "beside"}, ""},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left, or a manual still in the working directory would win
        // the "installed copy" case. A place may hold a file or a folder, so both removals are
        // tried and their results ignored.
        for (const char* where : {"work", "installed", "beside"}) {
            QFile::remove(Place(where));
            QDir().rmdir(Place(where));
        }
        for (const QString& where : c.files)
            WriteFileBytes(Place(where), "manual");
        for (const QString& where : c.folders)
            ASSERT_TRUE(QDir().mkdir(Place(where)));
        const QString found = FindManualFile(Work(), ProgramDir());
        EXPECT_EQ(found.toStdString(), *c.found ? Place(c.found).toStdString() : std::string());
    }
}

// In a language, each place offers its manual before the English one; a place before the others
// keeps its rank.
TEST_F(ManualLookup, TheManualInTheLanguageComesFirstAtEachPlace) {
    const QString german = ManualFileNameIn("de");
    EXPECT_EQ(german, "Zandrel.de.txt");
    // Swaps the file name at a place for another, keeping the folder.
    const auto at = [&](const char* where, const QString& name) { return QFileInfo(Place(where)).path() + '/' + name; };
    EXPECT_EQ(
        ManualFileCandidates(Work(), ProgramDir(), "de_AT"),
        (QStringList{at("work", "Zandrel.de_AT.txt"), at("work", german), at("work", ManualFileName),
                     at("installed", "Zandrel.de_AT.txt"), at("installed", german), at("installed", ManualFileName),
                     at("beside", "Zandrel.de_AT.txt"), at("beside", german), at("beside", ManualFileName)}));
    // The third case shows that place outranks language: English in the working directory beats
    // German in both later places.
    const struct {
        const char* name;
        QStringList english, german;
        QString found;
    } cases[] = {
        {"German beside English, installed", {"installed"}, {"installed"}, at("installed", german)},
        {"German beside the program only", {}, {"beside"}, at("beside", german)},
        {"English in the working directory first", {"work"}, {"installed", "beside"}, at("work", ManualFileName)},
        {"English where there is no German", {"beside"}, {}, at("beside", ManualFileName)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* where : {"work", "installed", "beside"}) {
            QFile::remove(at(where, ManualFileName));
            QFile::remove(at(where, german));
        }
        for (const QString& where : c.english)
            WriteFileBytes(at(where.toUtf8().constData(), ManualFileName), "manual");
        for (const QString& where : c.german)
            WriteFileBytes(at(where.toUtf8().constData(), german), "Anleitung");
        EXPECT_EQ(FindManualFile(Work(), ProgramDir(), "de"), c.found);
        // Without a language the German files are ignored. The expected path comes from the first
        // English place, so a row listing several must give them in lookup order.
        EXPECT_EQ(FindManualFile(Work(), ProgramDir(), QString()),
                  c.english.isEmpty() ? QString() : at(c.english.first().toUtf8().constData(), ManualFileName));
    }
}

// A folder of the manual's name is passed over, but a pipe counts as found even with a regular
// file at the next place. Reading it then raises the error tested above.
TEST_F(ManualLookup, PipeInTheWorkingDirectoryIsTakenNotPassedOver) {
    WriteFileBytes(Place("installed"), "manual");
    ASSERT_EQ(::mkfifo(QFile::encodeName(Place("work")).constData(), 0644), 0);
    EXPECT_EQ(FindManualFile(Work(), ProgramDir()), Place("work"));
}

TEST(ManualFileCandidates, WithoutTheProgramsFolderOnlyTheWorkingDirectory) {
    EXPECT_EQ(ManualFileCandidates("/some/work", QString()), QStringList{"/some/work/Zandrel.txt"});
}

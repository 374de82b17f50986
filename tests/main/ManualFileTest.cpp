#include "main/ManualFile.h"
#include "util/Errors.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include <QDir>
#include <QFile>

#include <QTemporaryDir>
#include <sys/stat.h>

namespace {

struct Case {
    const char* name;
    QByteArray bytes;
    QString text;
};

} // namespace

TEST(ReadManualText, DecodesEveryEncodingAndEndsLinesWithNewline) {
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
    ASSERT_NE(expected, std::end(NotARegularFile)) << "no message for LANGUAGE=" << qgetenv("LANGUAGE").constData();
    QTemporaryDir dir;
    const QString file = dir.filePath(ManualFileName);
    ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0644), 0);
    try {
        ReadManualText(file);
        FAIL() << "no error for a pipe";
    } catch (const ZandrelError& e) {
        EXPECT_EQ(e.message().toStdString(), expected->message.arg(file).toStdString());
    }
}

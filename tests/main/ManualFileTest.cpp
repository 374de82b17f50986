#include "main/ManualFile.h"
#include "util/Errors.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>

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

TEST(ReadManualText, PipeRaisesAnErrorNamingItInsteadOfWaiting) {
    QTemporaryDir dir;
    const QString file = dir.filePath(ManualFileName);
    ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0644), 0);
    try {
        ReadManualText(file);
        FAIL() << "no error for a pipe";
    } catch (const ZandrelError& e) {
        EXPECT_TRUE(e.message().contains(file)) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("not a regular file"))) << e.what();
    }
}

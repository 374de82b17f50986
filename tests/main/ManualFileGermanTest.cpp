// German messages: the language is set here, before the catalogs are first bound, so this runs in
// its own executable.
#include "main/ManualFile.h"

#include "i18n/Translation.h"
#include "support/TestEnv.h"
#include "util/Errors.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

// The environment must be set before InitTranslation runs, because the message language is taken
// from it. A pipe in the manual's place then provokes the error whose German text is compared.
TEST(ReadManualTextGerman, ErrorIsInTheUsersLanguage) {
    ScopedEnv language("LANGUAGE", "de");
    ScopedEnv lang("LANG", "de_DE.UTF-8");
    ScopedEnv all("LC_ALL", "");
    ScopedEnv messages("LC_MESSAGES", "");
    // The link /proc/self/exe leads to the running test program, so the folder passed is the
    // program's own and does not depend on the working directory.
    InitTranslation(QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath());

    QTemporaryDir dir;
    const QString file = dir.filePath(ManualFileName);
    ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0644), 0);
    try {
        ReadManualText(file);
        FAIL() << "no error for a pipe";
    } catch (const ZandrelError& e) {
        EXPECT_EQ(e.message().toStdString(),
                  QStringLiteral("Die Anleitung \"%1\" konnte nicht gelesen werden: Es ist keine gewöhnliche Datei.")
                      .arg(file)
                      .toStdString());
    }
}

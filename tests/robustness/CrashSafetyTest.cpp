// A writer killed at any moment leaves its settings file whole: the old generation or a new one,
// never a mixture or a truncated file.
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <map>

#include "SettingsDocument.h"
#include "ini/IniFile.h"
#include "support/TestEnv.h"

namespace {

// The exact bytes of a generation, as written into a fresh file.
QByteArray GenerationBytes(int generation) {
    static std::map<int, QByteArray> cache;
    auto it = cache.find(generation);
    if (it != cache.end())
        return it->second;
    QTemporaryDir dir;
    const QString fileName = dir.filePath("fresh.ini");
    {
        TMemIniFile ini(fileName);
        FillSettings(ini, generation);
        ini.UpdateFile();
    }
    return cache[generation] = ReadFileBytes(fileName);
}

int GenerationOf(const QString& fileName) {
    const TMemIniFile ini(fileName);
    return ini.ReadInteger("Config", "Generation", -1);
}

TEST(CrashSafety, SettingsFileIsOldOrNewAfterEveryKill) {
    QTemporaryDir dir;
    const QString fileName = dir.filePath("zandrel.ini");
    WriteFileBytes(fileName, GenerationBytes(0));
    QRandomGenerator random(20241220);

    int generation = 0, roundsWithoutNewGeneration = 0;
    for (int round = 0; round < 200; ++round) {
        QProcess writer;
        writer.start(ZANDREL_SETTINGS_WRITER, {fileName, QString::number(generation + 1)});
        ASSERT_TRUE(writer.waitForStarted());
        QThread::usleep(5000 + random.bounded(75000));
        ::kill(pid_t(writer.processId()), SIGKILL);
        ASSERT_TRUE(writer.waitForFinished());
        ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit) << "round " << round << ": the writer ended by itself";

        const int found = GenerationOf(fileName);
        ASSERT_GE(found, generation) << "round " << round;
        ASSERT_EQ(ReadFileBytes(fileName), GenerationBytes(found)) << "round " << round << ", generation " << found;
        roundsWithoutNewGeneration += found == generation ? 1 : 0;
        generation = found;
    }
    // Some kills came before the first new generation was whole, some after.
    EXPECT_GT(generation, 0);
    EXPECT_GT(roundsWithoutNewGeneration, 0);
}

} // namespace

// A writer killed at any moment leaves its settings file whole: the old generation or a new one,
// never a mixture or a truncated file.
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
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

struct WriterTiming {
    int startMs;      // until the first generation is whole
    int generationMs; // for each further one
};

// How long the writer takes in this build (a sanitizer build is several times slower).
WriterTiming MeasureWriter(const QString& fileName) {
    QProcess writer;
    QElapsedTimer timer;
    timer.start();
    writer.start(ZANDREL_SETTINGS_WRITER, {fileName, "1"});
    QList<qint64> done;
    while (done.size() < 4 && writer.waitForReadyRead(60000)) {
        while (writer.canReadLine() && writer.readLine().size() > 0)
            done << timer.elapsed();
    }
    writer.kill();
    writer.waitForFinished();
    if (done.size() < 4)
        return {0, 0};
    return {int(done[0]), int((done[3] - done[0]) / 3)};
}

TEST(CrashSafety, SettingsFileIsOldOrNewAfterEveryKill) {
    QTemporaryDir dir;
    const QString fileName = dir.filePath("zandrel.ini");
    WriteFileBytes(fileName, GenerationBytes(0));
    const WriterTiming timing = MeasureWriter(dir.filePath("timing.ini"));
    ASSERT_GT(timing.startMs, 0) << "the writer wrote nothing";
    QRandomGenerator random(20241220);

    int generation = 0, roundsWithoutNewGeneration = 0;
    // The machine may be faster or slower than when the writer was timed: the waits stretch while
    // kills keep coming before the first new generation, and shrink back once they come after it.
    double stretch = 1.0;
    for (int round = 0; round < 200; ++round) {
        QProcess writer;
        writer.start(ZANDREL_SETTINGS_WRITER, {fileName, QString::number(generation + 1)});
        ASSERT_TRUE(writer.waitForStarted());
        // From before the first write is whole to a few writes later; every tenth writer is killed
        // at once, before it can have written anything.
        const int wait = timing.startMs / 2 + random.bounded(timing.startMs / 2 + 2 * timing.generationMs + 1);
        QThread::msleep(round % 10 == 9 ? 0 : int(wait * stretch));
        ::kill(pid_t(writer.processId()), SIGKILL);
        ASSERT_TRUE(writer.waitForFinished());
        ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit) << "round " << round << ": the writer ended by itself";

        const int found = GenerationOf(fileName);
        ASSERT_GE(found, generation) << "round " << round;
        ASSERT_EQ(ReadFileBytes(fileName), GenerationBytes(found)) << "round " << round << ", generation " << found;
        roundsWithoutNewGeneration += found == generation ? 1 : 0;
        if (round % 10 != 9)
            stretch = found == generation ? std::min(stretch * 1.25, 20.0) : std::max(stretch / 1.25, 1.0);
        generation = found;
    }
    // Some kills came before the first new generation was whole, some after.
    EXPECT_GT(generation, 0);
    EXPECT_GT(roundsWithoutNewGeneration, 0);
}

} // namespace

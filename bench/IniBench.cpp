// Reading and writing back a settings file with the settings document, against moving the same
// bytes plainly (QFile readAll + write, and through QSaveFile as the document does).
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>

#include "ini/IniFile.h"

namespace {

QTemporaryDir& Dir() {
    static QTemporaryDir dir;
    return dir;
}

// A settings file of the given number of lines: sections of 99 keys, a header and an empty line.
QString SettingsFile(int lines) {
    static std::map<int, QString> files;
    auto it = files.find(lines);
    if (it != files.end())
        return it->second;
    QByteArray text;
    for (int line = 0, section = 0; line < lines; ++section) {
        text += "[History" + QByteArray::number(section) + "]\r\n";
        ++line;
        for (int k = 0; k < 99 && line < lines; ++k, ++line)
            text += "Item" + QByteArray::number(k) + "=https://example.org/page/" + QByteArray::number(line) + "\r\n";
        text += "\r\n";
        ++line;
    }
    const QString name = Dir().filePath(QStringLiteral("settings-%1.ini").arg(lines));
    QFile file(name);
    file.open(QIODevice::WriteOnly);
    file.write(text);
    return files[lines] = name;
}

void ReportBytes(benchmark::State& state, const QString& fileName) {
    const qint64 bytes = QFile(fileName).size();
    state.SetBytesProcessed(state.iterations() * bytes * 2);
    state.counters["file_bytes"] = double(bytes);
}

void BM_IniReadWrite(benchmark::State& state) {
    const QString fileName = SettingsFile(int(state.range(0)));
    for (auto _ : state) {
        TMemIniFile ini(fileName);
        ini.UpdateFile();
    }
    ReportBytes(state, fileName);
}

void BM_PlainReadWrite(benchmark::State& state) {
    const QString fileName = SettingsFile(int(state.range(0)));
    for (auto _ : state) {
        QFile in(fileName);
        in.open(QIODevice::ReadOnly);
        const QByteArray bytes = in.readAll();
        in.close();
        QFile out(fileName);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(bytes);
    }
    ReportBytes(state, fileName);
}

void BM_PlainReadSaveFile(benchmark::State& state) {
    const QString fileName = SettingsFile(int(state.range(0)));
    for (auto _ : state) {
        QFile in(fileName);
        in.open(QIODevice::ReadOnly);
        const QByteArray bytes = in.readAll();
        in.close();
        QSaveFile out(fileName);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        out.commit();
    }
    ReportBytes(state, fileName);
}

} // namespace

BENCHMARK(BM_IniReadWrite)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReadWrite)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReadSaveFile)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

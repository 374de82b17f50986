// Reading and writing back a settings file with the settings document, against moving the same
// bytes plainly (QFile readAll + write, and through QSaveFile as the document does). Besides files
// of long sections: files of many one-key sections, and a file of one very long line; and the shaped
// file that GLib's key file reads in bench_keyfile, unchanged and with one key changed.
// "--once <file>" and "--once-change <file>" do one read and write and end, so that the peak memory
// can be taken from outside; "--empty" ends at once, for the memory of the bare process;
// "--shape-file <lines> <file>" writes the shaped file.
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <map>

#include "SettingsShape.h"
#include "ini/IniFile.h"

namespace {

QTemporaryDir& Dir() {
    static QTemporaryDir dir;
    return dir;
}

QString WrittenFile(const QString& name, const QByteArray& text) {
    const QString path = Dir().filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    return path;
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
    return files[lines] = WrittenFile(QStringLiteral("settings-%1.ini").arg(lines), text);
}

// Sections of one key each, as many as given.
QString ManySectionsFile(int sections) {
    QByteArray text;
    for (int s = 0; s < sections; ++s)
        text += "[Section" + QByteArray::number(s) + "]\r\nKey=" + QByteArray::number(s) + "\r\n\r\n";
    return WrittenFile(QStringLiteral("sections-%1.ini").arg(sections), text);
}

// One section whose only value is a line of the given number of bytes.
QString LongLineFile(int bytes) {
    return WrittenFile(QStringLiteral("longline-%1.ini").arg(bytes),
                       "[Foreign]\r\nLong=" + QByteArray(bytes, 'x') + "\r\n\r\n");
}

QString ShapedFile(int lines) {
    static std::map<int, QString> files;
    auto it = files.find(lines);
    if (it != files.end())
        return it->second;
    return files[lines] = WrittenFile(QStringLiteral("shaped-%1.ini").arg(lines),
                                      QByteArray::fromStdString(ShapedSettings(lines)));
}

void ReadWriteOnce(const QString& fileName, bool changeOneKey) {
    TMemIniFile ini(fileName);
    if (changeOneKey)
        ini.WriteString(QStringLiteral("History10"), QStringLiteral("History5"), QStringLiteral("/changed"));
    ini.UpdateFile();
}

void ReportBytes(benchmark::State& state, const QString& fileName) {
    const qint64 bytes = QFile(fileName).size();
    state.SetBytesProcessed(state.iterations() * bytes * 2);
    state.counters["file_bytes"] = double(bytes);
}

using FileMaker = QString (*)(int);

void IniReadWrite(benchmark::State& state, FileMaker make) {
    const QString fileName = make(int(state.range(0)));
    for (auto _ : state) {
        TMemIniFile ini(fileName);
        ini.UpdateFile();
    }
    ReportBytes(state, fileName);
}

void PlainReadWrite(benchmark::State& state, FileMaker make) {
    const QString fileName = make(int(state.range(0)));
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

void PlainReadSaveFile(benchmark::State& state, FileMaker make) {
    const QString fileName = make(int(state.range(0)));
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

void BM_IniReadWrite(benchmark::State& state) {
    IniReadWrite(state, SettingsFile);
}
void BM_PlainReadWrite(benchmark::State& state) {
    PlainReadWrite(state, SettingsFile);
}
void BM_PlainReadSaveFile(benchmark::State& state) {
    PlainReadSaveFile(state, SettingsFile);
}
void BM_IniShaped(benchmark::State& state) {
    IniReadWrite(state, ShapedFile);
}
void BM_IniShapedChange(benchmark::State& state) {
    const QString fileName = ShapedFile(int(state.range(0)));
    for (auto _ : state)
        ReadWriteOnce(fileName, true);
    ReportBytes(state, fileName);
}
void BM_PlainShaped(benchmark::State& state) {
    PlainReadSaveFile(state, ShapedFile);
}
void BM_IniManySections(benchmark::State& state) {
    IniReadWrite(state, ManySectionsFile);
}
void BM_PlainManySections(benchmark::State& state) {
    PlainReadWrite(state, ManySectionsFile);
}
void BM_IniLongLine(benchmark::State& state) {
    IniReadWrite(state, LongLineFile);
}
void BM_PlainLongLine(benchmark::State& state) {
    PlainReadWrite(state, LongLineFile);
}

} // namespace

BENCHMARK(BM_IniReadWrite)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReadWrite)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReadSaveFile)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IniManySections)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainManySections)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IniLongLine)->Arg(1 << 20)->Arg(1 << 23)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLongLine)->Arg(1 << 20)->Arg(1 << 23)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IniShaped)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IniShapedChange)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainShaped)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    const auto is = [&](const char* option) { return argc > 1 && std::strcmp(argv[1], option) == 0; };
    if (is("--empty") && argc == 2)
        return 0;
    if ((is("--once") || is("--once-change")) && argc == 3) {
        ReadWriteOnce(QString::fromLocal8Bit(argv[2]), is("--once-change"));
        return 0;
    }
    if (is("--shape-file") && argc == 4)
        return WriteTextFile(argv[3], ShapedSettings(std::atoi(argv[2]))) ? 0 : 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

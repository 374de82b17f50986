// Coding a long address and wrapping it into the fragment, against writing the same numbers
// plainly (each code unit in decimal, colon-separated, without the key).
#include <QRandomGenerator>
#include <QString>
#include <benchmark/benchmark.h>

#include "main/Coder.h"

namespace {

QString RandomAddress(int length) {
    QString address;
    QRandomGenerator random(99);
    while (address.size() < length)
        address += QChar(char16_t(0x20 + random.bounded(0xD000)));
    return address;
}

void BM_CodeAddress(benchmark::State& state) {
    const QString address = RandomAddress(int(state.range(0)));
    for (auto _ : state) {
        const QString coded = CodeAddress(address, 201);
        benchmark::DoNotOptimize(AddressFragment(QStringLiteral("Mail me"), coded));
    }
}

void BM_PlainNumbers(benchmark::State& state) {
    const QString address = RandomAddress(int(state.range(0)));
    for (auto _ : state) {
        QString numbers;
        for (QChar c : address) {
            numbers += QString::number(c.unicode());
            numbers += QLatin1Char(':');
        }
        benchmark::DoNotOptimize(numbers);
    }
}

} // namespace

BENCHMARK(BM_CodeAddress)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainNumbers)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

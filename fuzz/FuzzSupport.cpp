/*
 * Turns the fuzzer's raw bytes into typed values for the targets. Reads share one position that
 * only moves forward, and they do not fail: past the end a byte is 0 and a text is empty.
 */
#include "FuzzSupport.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

void FuzzFailure(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: invariant failed: %s\n", file, line, condition);
    std::abort();
}

QString FuzzScratchDir() {
    static const QString dir = [] {
        const QString base =
            QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        // The process id keeps fuzzers running in parallel out of each other's files.
        const QString path = base + QStringLiteral("/zandrel-fuzz-") + QString::number(getpid());
        QDir().mkpath(path);
        return path;
    }();
    return dir;
}

uint8_t FuzzInput::byte() {
    return atEnd() ? 0 : static_cast<uint8_t>(FBytes[FPos++]);
}

QString FuzzInput::text() {
    const bool utf16 = byte() & 1;
    qsizetype length = byte();
    // Low byte first: 0x02 then 0x01 gives 258 units, which is 516 bytes in UTF-16 mode.
    length |= qsizetype(byte()) << 8;
    if (utf16)
        length *= 2;
    const QByteArray part = FBytes.mid(FPos, length);
    FPos += part.size();
    if (!utf16)
        return QString::fromUtf8(part);
    QString units;
    for (qsizetype i = 0; i + 1 < part.size(); i += 2)
        units += QChar(char16_t(uint8_t(part[i]) | uint8_t(part[i + 1]) << 8));
    return units;
}

#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

// Stops the run with a message when an invariant does not hold; libFuzzer then saves the input.
#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            FuzzFailure(#condition, __FILE__, __LINE__);                                                               \
    } while (false)

[[noreturn]] void FuzzFailure(const char* condition, const char* file, int line);

// A folder for the files a target writes, on a memory file system where there is one.
QString FuzzScratchDir();

// Reads the fuzzer's bytes as a sequence of parts: single bytes, and texts of a given length, taken
// either as UTF-8 or as raw UTF-16 code units (lone surrogates included).
class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : FBytes(reinterpret_cast<const char*>(data), qsizetype(size)) {}
    bool atEnd() const { return FPos >= FBytes.size(); }
    uint8_t byte();
    // A mode byte (UTF-8 or UTF-16), a 16-bit length, then the text's bytes (cut at the end).
    QString text();

private:
    QByteArray FBytes;
    qsizetype FPos = 0;
};

#include "ini/CaseBlindName.h"

#include "ini/TextCodec.h"

namespace {

constexpr uint32_t HashStart = 2166136261u;

uint32_t HashStep(uint32_t hash, char16_t unit) {
    return (hash ^ unit) * 16777619u;
}

// Spreads the bits, so that a table of a power of two can take the low ones.
uint32_t HashFinish(uint32_t hash) {
    hash ^= hash >> 16;
    hash *= 0x85EBCA6Bu;
    hash ^= hash >> 13;
    hash *= 0xC2B2AE35u;
    return hash ^ (hash >> 16);
}

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}

bool IsAscii(QByteArrayView bytes) {
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

bool IsAscii(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

} // namespace

CaseBlindName::CaseBlindName(const QString& name) {
    if (IsAscii(name)) {
        FAsciiStore = name.toLatin1();
        setAscii(FAsciiStore);
    } else {
        setFolded(name.toCaseFolded());
    }
}

CaseBlindName::CaseBlindName(QByteArrayView bytes, bool cp1252) {
    if (IsAscii(bytes))
        setAscii(bytes);
    else
        setFolded((cp1252 ? DecodeWindows1252(bytes) : QString::fromUtf8(bytes)).toCaseFolded());
}

// Both forms hash the UTF-16 units of the case-folded name, so that equal names hash alike.
void CaseBlindName::setAscii(QByteArrayView bytes) {
    FAscii = bytes;
    uint32_t hash = HashStart;
    for (const char c : bytes)
        hash = HashStep(hash, char16_t(AsciiLower(c)));
    FHash = HashFinish(hash);
}

void CaseBlindName::setFolded(QString folded) {
    FFolded = std::move(folded);
    uint32_t hash = HashStart;
    for (const QChar c : FFolded)
        hash = HashStep(hash, c.unicode());
    FHash = HashFinish(hash);
}

QString CaseBlindName::folded() const {
    return FFolded.isNull() ? QString::fromLatin1(FAscii).toCaseFolded() : FFolded;
}

bool CaseBlindName::operator==(const CaseBlindName& other) const {
    if (FHash != other.FHash)
        return false;
    const bool ascii = FFolded.isNull(), otherAscii = other.FFolded.isNull();
    if (!ascii || !otherAscii) // a character beyond ASCII may fold to one within it (KELVIN SIGN to "k")
        return folded() == other.folded();
    if (FAscii.size() != other.FAscii.size())
        return false;
    for (qsizetype i = 0; i < FAscii.size(); ++i) {
        if (AsciiLower(FAscii[i]) != AsciiLower(other.FAscii[i]))
            return false;
    }
    return true;
}

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>

// A section or key name as it compares: without regard to case (Unicode case folding). Names of
// ASCII characters only, the usual case, are hashed and compared on their bytes without making a
// string.
class CaseBlindName {
public:
    explicit CaseBlindName(const QString& name);
    // Bytes of a line: UTF-8, or Windows-1252 for a line that is not valid UTF-8.
    CaseBlindName(QByteArrayView bytes, bool cp1252);

    uint32_t hash() const { return FHash; }
    bool operator==(const CaseBlindName& other) const;

private:
    QByteArrayView FAscii; // the name's bytes when all are ASCII
    QByteArray FAsciiStore;
    QString FFolded; // otherwise the case-folded name
    uint32_t FHash = 0;

    void setAscii(QByteArrayView bytes);
    void setFolded(QString folded);
    QString folded() const;
};

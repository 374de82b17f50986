#include "ShortcutFile.h"

#include <QtEndian>

namespace {

void Put32(QByteArray& bytes, quint32 value) {
    char raw[4];
    qToLittleEndian(value, raw);
    bytes.append(raw, 4);
}

void Put16(QByteArray& bytes, quint16 value) {
    char raw[2];
    qToLittleEndian(value, raw);
    bytes.append(raw, 2);
}

QByteArray Header() {
    QByteArray header;
    Put32(header, 0x4C);
    // Class identifier 00021401-0000-0000-C000-000000000046.
    header.append(QByteArray::fromHex("0114020000000000C000000000000046"));
    Put32(header, 0x2);                  // HasLinkInfo
    Put32(header, 0x10);                 // the target is a directory
    header.append(QByteArray(24, '\0')); // creation, access and write times
    Put32(header, 0);                    // file size
    Put32(header, 0);                    // icon index
    Put32(header, 1);                    // show normal
    Put16(header, 0);                    // hot key
    header.append(QByteArray(10, '\0')); // reserved
    return header;
}

QByteArray VolumeId() {
    QByteArray volume;
    Put32(volume, 0x11); // size: 16 bytes and an empty label
    Put32(volume, 3);    // fixed drive
    Put32(volume, 0x1234ABCD);
    Put32(volume, 0x10); // label offset
    volume.append('\0');
    return volume;
}

} // namespace

QByteArray ShortcutFileBytes(const QByteArray& localBasePath) {
    const QByteArray volume = VolumeId();
    const quint32 headerSize = 0x1C;
    const quint32 localOffset = headerSize + quint32(volume.size());
    const quint32 suffixOffset = localOffset + quint32(localBasePath.size()) + 1;
    const quint32 infoSize = suffixOffset + 1;
    QByteArray info;
    Put32(info, infoSize);
    Put32(info, headerSize);
    Put32(info, 0x1); // VolumeIDAndLocalBasePath
    Put32(info, headerSize);
    Put32(info, localOffset);
    Put32(info, 0); // no network share
    Put32(info, suffixOffset);
    info.append(volume);
    info.append(localBasePath).append('\0');
    info.append('\0'); // empty common path suffix
    QByteArray bytes = Header();
    bytes.append(info);
    Put32(bytes, 0); // terminal block
    return bytes;
}

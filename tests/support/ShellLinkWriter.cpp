/*
 * Builds the bytes of a shortcut in memory from the paths a test chooses. The blocks are made
 * first, so that LinkInfo can compute its offsets from their real lengths, and are then joined
 * behind the fixed header. The order in which they are joined has to match the order in which the
 * offsets are added up.
 */
#include "support/ShellLinkWriter.h"

#include <QtEndian>

namespace {

constexpr quint32 HasLinkInfo = 0x02;
constexpr quint32 FileAttributeDirectory = 0x10;
constexpr quint32 VolumeIdAndLocalBasePath = 0x01;
constexpr quint32 CommonNetworkRelativeLinkAndPathSuffix = 0x02;
// Seven fields of four bytes: the ones LinkInfo writes before the blocks.
constexpr quint32 LinkInfoHeaderSize = 0x1C;

void PutU32(QByteArray& out, quint32 value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void PutU16(QByteArray& out, quint16 value) {
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

QByteArray CString(const QByteArray& text) {
    // The terminator is added as a real byte, because the one QByteArray keeps behind its data is
    // not part of size().
    return text + QByteArray(1, '\0');
}

QByteArray Header() {
    // The pieces add up to 4 + 16 + 4 + 4 + 24 + 4 + 4 + 4 + 2 + 10 = 76 bytes, which is the 0x4C
    // in the first field.
    QByteArray h;
    PutU32(h, 0x4C);
    // LinkCLSID 00021401-0000-0000-C000-000000000046
    h.append(QByteArray::fromHex("0114020000000000c000000000000046"));
    PutU32(h, HasLinkInfo);
    PutU32(h, FileAttributeDirectory);
    h.append(QByteArray(24, '\0')); // creation, access and write times
    PutU32(h, 0);                   // file size
    PutU32(h, 0);                   // icon index
    PutU32(h, 1);                   // show normal
    PutU16(h, 0);                   // hot key
    h.append(QByteArray(10, '\0')); // reserved
    return h;
}

QByteArray VolumeId() {
    QByteArray v;
    const QByteArray label = CString("DATA");
    // Four fields of four bytes, then the label: 16 + 5 = 21 bytes with its terminator.
    PutU32(v, 16 + label.size());
    PutU32(v, 3);          // fixed drive
    PutU32(v, 0x1234ABCD); // serial number
    PutU32(v, 16);         // label offset
    return v + label;
}

QByteArray NetworkLink(const QByteArray& netName) {
    QByteArray n;
    const QByteArray name = CString(netName);
    // Five fields come before the name, so it starts at offset 20; \\server\share takes 15 bytes
    // with its terminator, 35 in all.
    PutU32(n, 20 + name.size());
    PutU32(n, 0); // no device name, no provider type
    PutU32(n, 20);
    PutU32(n, 0);
    PutU32(n, 0);
    return n + name;
}

QByteArray LinkInfo(const ShellLinkParts& parts) {
    const QByteArray volume = VolumeId();
    const QByteArray base = CString(parts.localBasePath);
    // Without a share the block is empty, and its flag and its offset below become 0 as well.
    const QByteArray network = parts.netName.isEmpty() ? QByteArray() : NetworkLink(parts.netName);
    const QByteArray suffix = CString(parts.commonPathSuffix);

    const quint32 volumeOffset = LinkInfoHeaderSize;
    // For the base path C:\a without share or suffix: volume at 28, base at 28 + 21 = 49, suffix
    // at 49 + 5 = 54, size 55, as an empty suffix still has its terminator.
    const quint32 baseOffset = volumeOffset + volume.size();
    const quint32 networkOffset = network.isEmpty() ? 0 : baseOffset + base.size();
    const quint32 suffixOffset = baseOffset + base.size() + network.size();
    const quint32 size = suffixOffset + suffix.size();

    QByteArray info;
    PutU32(info, size);
    PutU32(info, LinkInfoHeaderSize);
    PutU32(info, VolumeIdAndLocalBasePath | (network.isEmpty() ? 0 : CommonNetworkRelativeLinkAndPathSuffix));
    PutU32(info, volumeOffset);
    PutU32(info, baseOffset);
    PutU32(info, networkOffset);
    PutU32(info, suffixOffset);
    return info + volume + base + network + suffix;
}

} // namespace

QByteArray ShellLinkBytes(const ShellLinkParts& parts) {
    QByteArray terminal;
    PutU32(terminal, 0);
    return Header() + LinkInfo(parts) + terminal;
}

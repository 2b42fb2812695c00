/*
 * Builds small Mach-O files field by field. The builders write words at absolute offsets with
 * put32(), which grows the buffer to fit and leaves gaps zero. groupsXml() makes the payload,
 * superBlob() wraps it in a signature, thin() embeds that in an executable and fat() packs
 * executables into one file. Byte order differs by layer: thin() writes its header and load
 * commands in the order asked for, while the signature and the fat header are big-endian.
 */
#pragma once

#include "platform/PropertyList.h"

#include <QByteArray>
#include <QStringList>
#include <QVariantMap>
#include <QtEndian>

// Synthesised Mach-O executables with an embedded code signature, for the entitlement
// reader's tests: only the structures the reader walks are real.
namespace MachOFixture {

inline void put32(QByteArray &bytes, qsizetype at, quint32 value, bool bigEndian)
{
    if (bytes.size() < at + 4)
        bytes.resize(at + 4, '\0');
    if (bigEndian)
        qToBigEndian(value, bytes.data() + at);
    else
        qToLittleEndian(value, bytes.data() + at);
}

inline QByteArray entitlementsXml(const QVariantList &groups)
{
    QVariantMap entitlements;
    entitlements.insert(QStringLiteral("com.apple.security.app-sandbox"), true);
    entitlements.insert(QStringLiteral("com.apple.security.application-groups"), groups);
    return PropertyList::serialize(entitlements, PropertyList::Format::Xml);
}

inline QByteArray groupsXml(const QStringList &groups)
{
    QVariantList list;
    for (const QString &group : groups)
        list.append(group);
    return entitlementsXml(list);
}

// The embedded-signature SuperBlob: a code directory stand-in and, when given, the
// entitlements blob.
inline QByteArray superBlob(const std::optional<QByteArray> &entitlements)
{
    const quint32 count = entitlements ? 2 : 1;
    QByteArray blob;
    // The index has 8 bytes per blob after a 12-byte header, so it ends at 20 for one blob and at
    // 28 for two; the entitlements blob then starts at 36.
    const quint32 indexEnd = 12 + count * 8;
    put32(blob, 0, 0xfade0cc0, true);
    put32(blob, 8, count, true);
    // slot 0: code directory (stand-in: a bare blob header)
    put32(blob, 12, 0, true);
    put32(blob, 16, indexEnd, true);
    put32(blob, indexEnd, 0xfade0c02, true);
    put32(blob, indexEnd + 4, 8, true);
    if (entitlements) {
        const quint32 at = indexEnd + 8;
        put32(blob, 20, 5, true);
        put32(blob, 24, at, true);
        put32(blob, at, 0xfade7171, true);
        put32(blob, at + 4, quint32(8 + entitlements->size()), true);
        // put32() has just made the buffer end at `at` + 8, so the payload lands directly behind
        // its own header.
        blob.append(*entitlements);
    }
    // Written last, since the total is known only after the append.
    put32(blob, 4, quint32(blob.size()), true);
    return blob;
}

// A 64-bit (or 32-bit) executable with one unrelated load command and, when
// `entitlements` is given or `signed_` is true, LC_CODE_SIGNATURE pointing at a SuperBlob.
inline QByteArray thin(const std::optional<QByteArray> &entitlements, bool bigEndian = false,
    bool is64 = true, bool signed_ = true)
{
    const qsizetype header = is64 ? 32 : 28;
    // `signed_` alone adds the signature command; `entitlements` is just passed on to superBlob(),
    // so nullopt with `signed_` set gives a signed image without entitlements.
    const quint32 commands = signed_ ? 2 : 1;
    const quint32 commandBytes = 24 + (signed_ ? 16 : 0);
    QByteArray image;
    put32(image, 0, is64 ? 0xfeedfacf : 0xfeedface, bigEndian);
    put32(image, 4, 0x0100000c, bigEndian);
    put32(image, 12, 2, bigEndian); // executable
    put32(image, 16, commands, bigEndian);
    put32(image, 20, commandBytes, bigEndian);
    if (is64)
        put32(image, 28, 0, bigEndian);
    put32(image, header, 0x1b, bigEndian); // LC_UUID
    put32(image, header + 4, 24, bigEndian);
    image.resize(header + 24, '\x11');
    const qsizetype code = 0x200;
    if (signed_) {
        const QByteArray signature = superBlob(entitlements);
        put32(image, header + 24, 0x1d, bigEndian);
        put32(image, header + 28, 16, bigEndian);
        put32(image, header + 32, quint32(code + 0x100), bigEndian);
        put32(image, header + 36, quint32(signature.size()), bigEndian);
        // Pads to 0x300 in both widths, matching the data offset stored above, so that the
        // appended signature starts there.
        image.resize(code + 0x100, '\x90');
        image.append(signature);
    } else {
        image.resize(code + 0x100, '\x90');
    }
    return image;
}

// A universal file holding the given slices at 4096-byte boundaries.
inline QByteArray fat(const QList<QByteArray> &slices, bool fat64 = false)
{
    QByteArray image;
    put32(image, 0, fat64 ? 0xcafebabf : 0xcafebabe, true);
    put32(image, 4, quint32(slices.size()), true);
    const qsizetype entry = fat64 ? 32 : 20;
    qsizetype offset = 4096;
    for (qsizetype i = 0; i < slices.size(); ++i) {
        // The entry table shares the first 4096 bytes with the header, so 8 + count * entry must
        // not exceed 4096 or it would overwrite the first slice.
        const qsizetype at = 8 + i * entry;
        put32(image, at, 0x01000007 + quint32(i) * 5, true);
        put32(image, at + 4, 3, true);
        if (fat64) {
            // The 64-bit offset and size are written as a zero high word followed by the low word.
            put32(image, at + 8, 0, true);
            put32(image, at + 12, quint32(offset), true);
            put32(image, at + 16, 0, true);
            put32(image, at + 20, quint32(slices[i].size()), true);
            put32(image, at + 24, 12, true);
            put32(image, at + 28, 0, true);
        } else {
            put32(image, at + 8, quint32(offset), true);
            put32(image, at + 12, quint32(slices[i].size()), true);
            put32(image, at + 16, 12, true);
        }
        image.resize(offset, '\0');
        image.append(slices[i]);
        // Rounds up to the next boundary: 5000 becomes 8192, and 8192 stays. The last slice gets
        // no padding, because the resize that would add it belongs to the next slice.
        offset = (image.size() + 4095) / 4096 * 4096;
    }
    return image;
}

} // namespace MachOFixture

/*
 * Builds icon bytes in memory, without touching the disk. Images go through png() and entryType()
 * into icnsFile(), which frames each payload with a type and a big-endian length. runLength() and
 * alphaMask() give bare colour and alpha payloads instead, for a caller to wrap in an IcnsEntry.
 */
#include "IconFixtures.h"

#include <QBuffer>
#include <QtEndian>

namespace IconFixtures {

namespace {

QByteArray bigEndian32(quint32 value)
{
    const quint32 stored = qToBigEndian(value);
    return QByteArray(reinterpret_cast<const char *>(&stored), 4);
}

QByteArray entryType(int width)
{
    switch (width) {
    case 16:
        return "icp4";
    case 32:
        return "icp5";
    case 64:
        return "icp6";
    case 128:
        return "ic07";
    case 256:
        return "ic08";
    case 512:
        return "ic09";
    case 1024:
        return "ic10";
    }
    // icns() relies on a listed width: with an empty type the entry's header would be four bytes
    // instead of eight.
    return {};
}

} // namespace

QImage solid(int size, const QColor &color)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

QByteArray png(const QImage &image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

QByteArray icns(const QList<QImage> &images)
{
    QList<IcnsEntry> entries;
    for (const QImage &image : images)
        entries.append({entryType(image.width()), png(image)});
    return icnsFile(entries);
}

QByteArray icnsFile(const QList<IcnsEntry> &entries)
{
    QByteArray body;
    // The length counts the eight header bytes too: 100 bytes of data are stored as 108.
    for (const IcnsEntry &entry : entries)
        body += entry.type + bigEndian32(quint32(entry.data.size() + 8)) + entry.data;
    return QByteArray("icns") + bigEndian32(quint32(body.size() + 8)) + body;
}

QByteArray runLength(const QImage &image)
{
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    QByteArray out;
    // A pixel is 0xAARRGGBB, so after the shift the cast to char keeps one channel. Each channel
    // gets a fresh plane, hence no run crosses from one colour into the next.
    for (const int shift : {16, 8, 0}) { // red, green, blue
        QByteArray plane;
        for (int y = 0; y < pixels.height(); ++y) {
            for (int x = 0; x < pixels.width(); ++x)
                plane += char(pixels.pixel(x, y) >> shift);
        }
        qsizetype at = 0;
        while (at < plane.size()) {
            qsizetype same = 1;
            // 130 is the longest run a control byte can state, as 0x80 + 130 - 3 is 0xFF. A run of
            // 200 becomes FF for the first 130 and C3 for the other 70.
            while (at + same < plane.size() && same < 130 && plane[at + same] == plane[at])
                ++same;
            if (same >= 3) {
                out += char(0x80 + same - 3);
                out += plane[at];
                at += same;
                continue;
            }
            // As they are, up to where three equal bytes begin.
            qsizetype literal = 0;
            // Fewer than three equal bytes start here, so the stop condition cannot hold at once
            // and `literal` ends at 1 or more, which keeps the outer loop moving. The cap of 128
            // keeps the control byte below 0x80. The bytes 5 5 7 7 7 become 01 05 05, then 80 07.
            while (at + literal < plane.size() && literal < 128
                && !(at + literal + 2 < plane.size() && plane[at + literal] == plane[at + literal + 1]
                    && plane[at + literal] == plane[at + literal + 2]))
                ++literal;
            out += char(literal - 1);
            out += plane.mid(at, literal);
            at += literal;
        }
    }
    return out;
}

QByteArray fuzzedIcns()
{
    return QByteArray::fromHex(
        "69636e73000000b5696370370000005a89504e470d0a1a0a0000000d4948445200ffffffffffffff7f060000001ff3"
        "ff610000001949444154789c63382127f79f12cc306ac0a801a3060c17030006da031f060b49bd000000a92c0400e0"
        "60000082696330340000005389504e470d0a1a0a0000000d4948445200000004000006000400080000a9f19e49454e"
        "73000000b5696330371000005a89504e470d0a1a0a0000000d4844000000000049454e73000000b5696330371000"
        "005a89504e470d0a1a0a0000000d44");
}

QByteArray alphaMask(const QImage &image)
{
    // An image without an alpha channel becomes opaque here, so its mask is 255 throughout.
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    QByteArray out;
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x)
            out += char(qAlpha(pixels.pixel(x, y)));
    }
    return out;
}

} // namespace IconFixtures

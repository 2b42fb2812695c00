/*
 * Looks through property-list bytes for NUL characters without building any values from them.
 * Binary data is walked through its trailer and offset table, and the characters of the string
 * objects listed there are scanned; anything else is treated as text and searched for a NUL byte
 * or a reference to one.
 */
#include "platform/PropertyListGuard.h"

#include <QRegularExpression>

namespace PropertyListGuard {
namespace {

// Reads `width` bytes, highest first: 01 2c gives 300. The caller must have checked that they lie
// within the data.
quint64 bigEndian(const QByteArray &data, quint64 at, quint64 width)
{
    quint64 value = 0;
    for (quint64 i = 0; i < width; ++i)
        value = (value << 8) | static_cast<unsigned char>(data[qsizetype(at + i)]);
    return value;
}

// The length of a string object at `at` and where its characters start; false when the
// object runs past the data.
bool stringExtent(const QByteArray &data, quint64 at, quint64 &count, quint64 &start)
{
    const quint64 size = quint64(data.size());
    const unsigned char marker = static_cast<unsigned char>(data[qsizetype(at)]);
    count = marker & 0x0f;
    start = at + 1;
    // Counts 0 to 14 sit in the marker itself; 15 means that an integer object with the count
    // follows.
    if (count != 0x0f)
        return true;
    if (start >= size)
        return false;
    const unsigned char intMarker = static_cast<unsigned char>(data[qsizetype(start)]);
    if ((intMarker & 0xf0) != 0x10 || (intMarker & 0x0f) > 3)
        return false;
    // The bytes 5f 10 14 give width 1, count 20 and characters from `at` + 3.
    const quint64 width = quint64(1) << (intMarker & 0x0f);
    if (start + 1 + width > size)
        return false;
    count = bigEndian(data, start + 1, width);
    start += 1 + width;
    return true;
}

bool binaryIsSafe(const QByteArray &data)
{
    const quint64 size = quint64(data.size());
    if (size < 8 + 32)
        return false;
    const quint64 trailer = size - 32;
    const quint64 offsetWidth = static_cast<unsigned char>(data[qsizetype(trailer + 6)]);
    const quint64 objectCount = bigEndian(data, trailer + 8, 8);
    const quint64 tableOffset = bigEndian(data, trailer + 24, 8);
    // Dividing instead of multiplying keeps a huge count from wrapping: with 10 bytes between
    // table and trailer and width 2, at most 5 objects pass.
    if (offsetWidth < 1 || offsetWidth > 8 || tableOffset > trailer
        || objectCount > (trailer - tableOffset) / offsetWidth)
        return false;
    for (quint64 i = 0; i < objectCount; ++i) {
        const quint64 at = bigEndian(data, tableOffset + i * offsetWidth, offsetWidth);
        if (at < 8 || at >= trailer)
            return false;
        const unsigned char type = static_cast<unsigned char>(data[qsizetype(at)]) >> 4;
        if (type != 0x5 && type != 0x6 && type != 0x7)
            continue;
        quint64 count = 0;
        quint64 start = 0;
        if (!stringExtent(data, at, count, start))
            return false;
        const quint64 unit = type == 0x6 ? 2 : 1;
        if (count > (trailer - start) / unit)
            return false;
        for (quint64 k = 0; k < count; ++k) {
            // A two-byte character is NUL only when both bytes are zero; 00 41 is an "A".
            if (unit == 1 ? data[qsizetype(start + k)] == 0
                          : data[qsizetype(start + 2 * k)] == 0 && data[qsizetype(start + 2 * k + 1)] == 0)
                return false;
        }
    }
    return true;
}

} // namespace

bool isSafeToParse(const QByteArray &data)
{
    if (data.startsWith("bplist00"))
        return binaryIsSafe(data);
    // This refuses UTF-16 text too, where ASCII characters carry a zero byte.
    if (data.contains('\0'))
        return false;
    // Matches &#0; and &#x00; but not &#10;.
    static const QRegularExpression nulReference(QStringLiteral("&#(0+|[xX]0+);"));
    return !nulReference.match(QString::fromLatin1(data)).hasMatch();
}

} // namespace PropertyListGuard

#include "platform/IcnsDirectory.h"

#include "platform/BoundedFile.h"

#include <QBuffer>
#include <QByteArrayView>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

using Encoding = IcnsDirectory::Encoding;

constexpr qsizetype kHeaderBytes = 8; // of the file and of every entry: a type and a length

quint32 bigEndian32(QByteArrayView data, qsizetype at)
{
    return qFromBigEndian<quint32>(data.data() + at);
}

enum class Holds { Stream, RunLength, Mask };

// What an entry type holds, and how many pixels wide the format makes it (a stream's own
// header says what it really holds).
struct EntryType
{
    const char *name;
    Holds holds;
    int side;
};

// The picture types of the format. Stream types hold a PNG or JPEG 2000 stream (a few of
// them may hold other encodings, which are passed over); run-length types hold 24-bit
// pictures whose transparency is the 8-bit mask of the same size.
constexpr EntryType kEntryTypes[] = {
    {"icp4", Holds::Stream, 16},
    {"icp5", Holds::Stream, 32},
    {"icp6", Holds::Stream, 64},
    {"ic07", Holds::Stream, 128},
    {"ic08", Holds::Stream, 256},
    {"ic09", Holds::Stream, 512},
    {"ic10", Holds::Stream, 1024},
    {"ic11", Holds::Stream, 32},
    {"ic12", Holds::Stream, 64},
    {"ic13", Holds::Stream, 256},
    {"ic14", Holds::Stream, 512},
    {"ic04", Holds::Stream, 16},
    {"ic05", Holds::Stream, 32},
    {"icsb", Holds::Stream, 18},
    {"icsB", Holds::Stream, 36},
    {"sb24", Holds::Stream, 24},
    {"SB24", Holds::Stream, 48},
    {"is32", Holds::RunLength, 16},
    {"il32", Holds::RunLength, 32},
    {"ih32", Holds::RunLength, 48},
    {"it32", Holds::RunLength, 128},
    {"s8mk", Holds::Mask, 16},
    {"l8mk", Holds::Mask, 32},
    {"h8mk", Holds::Mask, 48},
    {"t8mk", Holds::Mask, 128},
};

const EntryType *entryType(QByteArrayView name)
{
    const auto found = std::find_if(std::cbegin(kEntryTypes), std::cend(kEntryTypes),
        [name](const EntryType &type) { return name == QByteArrayView(type.name, 4); });
    return found == std::cend(kEntryTypes) ? nullptr : found;
}

std::optional<QSize> sizeWithinFormat(quint32 width, quint32 height)
{
    const auto fits = [](quint32 side) { return side >= 1 && side <= quint32(IcnsDirectory::kMaxSide); };
    if (!fits(width) || !fits(height))
        return std::nullopt;
    return QSize(int(width), int(height));
}

// The size a PNG stream declares in its header chunk, which must come first.
std::optional<QSize> pngSize(QByteArrayView data)
{
    static constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
    // The signature, then the header chunk: length 13, type, width, height, five more
    // bytes and the checksum.
    if (data.size() < 8 + 8 + 13 + 4 || data.first(8) != QByteArrayView(kSignature, 8)
        || bigEndian32(data, 8) != 13 || data.sliced(12, 4) != "IHDR")
        return std::nullopt;
    return sizeWithinFormat(bigEndian32(data, 16), bigEndian32(data, 20));
}

// The content of the first box of `type` among the boxes that fill `data`; nullopt when
// there is none or a box before it does not fit.
std::optional<QByteArrayView> jpeg2000Box(QByteArrayView data, QByteArrayView type)
{
    qsizetype at = 0;
    while (data.size() - at >= 8) {
        const qsizetype left = data.size() - at;
        // A length of 1 says a 64-bit length follows the type; 0, that the box takes the rest.
        quint64 length = bigEndian32(data, at);
        qsizetype header = 8;
        if (length == 1) {
            if (left < 16)
                return std::nullopt;
            length = qFromBigEndian<quint64>(data.data() + at + 8);
            header = 16;
        } else if (length == 0) {
            length = quint64(left);
        }
        if (length < quint64(header) || length > quint64(left))
            return std::nullopt;
        if (data.sliced(at + 4, 4) == type)
            return data.sliced(at + header, qsizetype(length) - header);
        at += qsizetype(length);
    }
    return std::nullopt;
}

// The size the image header box of a JPEG 2000 file declares.
std::optional<QSize> jpeg2000Size(QByteArrayView data)
{
    static constexpr char kSignature[] = "\0\0\0\x0cjP  \r\n\x87\n";
    if (!data.startsWith(QByteArrayView(kSignature, 12)))
        return std::nullopt;
    const std::optional<QByteArrayView> header = jpeg2000Box(data.sliced(12), "jp2h");
    if (!header)
        return std::nullopt;
    const std::optional<QByteArrayView> image = jpeg2000Box(*header, "ihdr");
    if (!image || image->size() < 14)
        return std::nullopt;
    return sizeWithinFormat(bigEndian32(*image, 4), bigEndian32(*image, 0));
}

// The run-length data of an entry: the largest type begins with four zero bytes.
QByteArrayView runLengthData(QByteArrayView type, QByteArrayView data)
{
    if (type == "it32" && data.startsWith(QByteArrayView("\0\0\0\0", 4)))
        return data.sliced(4);
    return data;
}

// Expands 24-bit run-length data: a red, a green and a blue plane of `pixels` bytes each,
// every plane a sequence of runs. A byte below 0x80 is followed by that many plus one bytes
// as they are; a byte from 0x80 up by one byte repeated that many minus 125 times. True when
// the data fills the three planes exactly, no run reaching beyond its plane nor the data
// ending inside one; the planes go to `planes` (3 × `pixels` bytes) where it is given.
bool expandRunLength(QByteArrayView data, qsizetype pixels, uchar *planes)
{
    qsizetype at = 0;
    for (int plane = 0; plane < 3; ++plane) {
        uchar *out = planes ? planes + plane * pixels : nullptr;
        qsizetype filled = 0;
        while (filled < pixels) {
            if (at == data.size())
                return false;
            const uchar control = uchar(data[at++]);
            const bool literal = control < 0x80;
            const qsizetype count = literal ? control + 1 : control - 125;
            const qsizetype needed = literal ? count : 1;
            if (count > pixels - filled || needed > data.size() - at)
                return false;
            if (out && literal)
                std::memcpy(out + filled, data.data() + at, size_t(count));
            else if (out)
                std::memset(out + filled, uchar(data[at]), size_t(count));
            at += needed;
            filled += count;
        }
    }
    return at == data.size();
}

QImage decodeStream(QByteArrayView data, const char *format)
{
    // Read in place: the stream stays in the file's bytes.
    QByteArray bytes = QByteArray::fromRawData(data.data(), data.size());
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // Only the decoder of the format whose header was checked, never one guessed from content.
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

} // namespace

std::optional<IcnsDirectory> IcnsDirectory::read(QByteArray file)
{
    if (file.size() < kHeaderBytes || !file.startsWith("icns"))
        return std::nullopt;
    const quint32 declared = bigEndian32(file, 4);
    if (declared < kHeaderBytes || declared > quint64(file.size()))
        return std::nullopt;
    const qsizetype end = qsizetype(declared);

    IcnsDirectory directory;
    for (qsizetype at = kHeaderBytes; at < end;) {
        if (end - at < kHeaderBytes)
            return std::nullopt;
        const QByteArrayView name(file.constData() + at, 4);
        const quint32 length = bigEndian32(file, at + 4);
        if (length < kHeaderBytes || length > quint64(end - at))
            return std::nullopt;
        const qsizetype offset = at + kHeaderBytes;
        const qsizetype size = qsizetype(length) - kHeaderBytes;
        at += length;

        const EntryType *type = entryType(name);
        if (!type)
            continue;
        const QByteArrayView data(file.constData() + offset, size);
        const QSize square(type->side, type->side);
        const qsizetype pixels = qsizetype(type->side) * type->side;
        const auto add = [&](Encoding encoding, QSize pictureSize) {
            directory.m_entries.append(Entry {name.toByteArray(), encoding, pictureSize, offset, size});
        };
        switch (type->holds) {
        case Holds::Stream:
            if (const std::optional<QSize> pngPicture = pngSize(data))
                add(Encoding::Png, *pngPicture);
            else if (const std::optional<QSize> jpeg2000Picture = jpeg2000Size(data))
                add(Encoding::Jpeg2000, *jpeg2000Picture);
            break;
        case Holds::RunLength:
            if (expandRunLength(runLengthData(name, data), pixels, nullptr))
                add(Encoding::RunLength, square);
            break;
        case Holds::Mask:
            if (size == pixels)
                directory.m_masks.append(Mask {type->side, offset});
            break;
        }
    }
    directory.m_file = std::move(file);
    return directory;
}

QImage IcnsDirectory::image(const Entry &entry) const
{
    const QByteArrayView data(m_file.constData() + entry.offset, entry.length);
    switch (entry.encoding) {
    case Encoding::Png:
        return decodeStream(data, "png");
    case Encoding::Jpeg2000:
        return decodeStream(data, "jp2");
    case Encoding::RunLength:
        break;
    }
    const int side = entry.size.width();
    const qsizetype pixels = qsizetype(side) * side;
    QByteArray planes(3 * pixels, Qt::Uninitialized);
    if (!expandRunLength(runLengthData(entry.type, data), pixels, reinterpret_cast<uchar *>(planes.data())))
        return {};
    const auto mask = std::find_if(
        m_masks.cbegin(), m_masks.cend(), [side](const Mask &candidate) { return candidate.side == side; });
    const uchar *alpha = mask == m_masks.cend()
        ? nullptr
        : reinterpret_cast<const uchar *>(m_file.constData() + mask->offset);
    QImage image(side, side, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return {};
    const auto *red = reinterpret_cast<const uchar *>(planes.constData());
    const uchar *green = red + pixels;
    const uchar *blue = green + pixels;
    for (int y = 0; y < side; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < side; ++x) {
            const qsizetype pixel = qsizetype(y) * side + x;
            line[x] = qRgba(red[pixel], green[pixel], blue[pixel], alpha ? alpha[pixel] : 0xff);
        }
    }
    return image;
}

QImage IcnsDirectory::bestImage(int pixelSize) const
{
    QList<Entry> order = m_entries;
    std::stable_sort(order.begin(), order.end(), [pixelSize](const Entry &a, const Entry &b) {
        const bool aFits = a.size.width() >= pixelSize;
        const bool bFits = b.size.width() >= pixelSize;
        if (aFits != bFits)
            return aFits;
        return aFits ? a.size.width() < b.size.width() : a.size.width() > b.size.width();
    });
    for (const Entry &entry : std::as_const(order)) {
        QImage decoded = image(entry);
        if (!decoded.isNull())
            return decoded;
    }
    return {};
}

std::optional<QImage> IcnsDirectory::readFile(const QString &path, int pixelSize)
{
    const std::optional<QByteArray> start = BoundedFile::readStart(path, 4);
    if (!start || *start != "icns")
        return std::nullopt;
    std::optional<QByteArray> file = BoundedFile::read(path, kMaxFileBytes);
    if (!file)
        return QImage();
    const std::optional<IcnsDirectory> directory = read(std::move(*file));
    return directory ? directory->bestImage(pixelSize) : QImage();
}

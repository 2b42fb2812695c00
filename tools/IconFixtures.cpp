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
    QByteArray body;
    for (const QImage &image : images) {
        const QByteArray data = png(image);
        body += entryType(image.width()) + bigEndian32(quint32(data.size() + 8)) + data;
    }
    return QByteArray("icns") + bigEndian32(quint32(body.size() + 8)) + body;
}

} // namespace IconFixtures

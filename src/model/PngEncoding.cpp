#include "model/PngEncoding.h"

#include <QBuffer>
#include <QImageWriter>

namespace PngEncoding {

QByteArray encode(const QImage &image)
{
    return encode(image, {});
}

QByteArray encode(const QImage &image, const QList<QPair<QString, QString>> &texts)
{
    if (image.isNull())
        return {};
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    for (const auto &[key, text] : texts)
        writer.setText(key, text);
    // PNG stores straight alpha; converting here keeps Qt from guessing per format.
    const QImage straight = image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_ARGB32) : image;
    if (!writer.write(straight))
        return {};
    return data;
}

} // namespace PngEncoding

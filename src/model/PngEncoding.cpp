/*
 * Encodes pictures as PNG in memory and can label them with the name of their source and a digest
 * of their pixels. encodeNamingSource() writes both labels; fileHoldsSource() compares the name
 * alone, while readSource() also decodes the picture and computes its digest again before
 * returning it.
 */
#include "model/PngEncoding.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImageReader>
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

namespace {

const QString kPictureDigestKey = QStringLiteral("Tilvane-Picture");
const QString kSourceKey = QStringLiteral("Tilvane-Source");

} // namespace

QString pictureDigest(const QImage &image)
{
    // One fixed format makes the digest depend on the pixels, not on the format a decoder happens
    // to return. At four bytes per pixel the rows also carry no padding that could alter the hash.
    const QImage straight = image.convertToFormat(QImage::Format_ARGB32);
    return QStringLiteral("%1x%2:%3")
        .arg(straight.width())
        .arg(straight.height())
        .arg(QString::fromLatin1(QCryptographicHash::hash(
            QByteArrayView(straight.constBits(), straight.sizeInBytes()), QCryptographicHash::Sha1)
                                     .toHex()));
}

QByteArray encodeNamingSource(const QImage &image, const QString &source)
{
    return encode(image, {{kSourceKey, source}, {kPictureDigestKey, pictureDigest(image)}});
}

bool fileHoldsSource(const QString &file, const QString &source)
{
    // A missing text reads as empty, so without the first test an empty source would match any
    // unlabelled PNG.
    return !source.isEmpty() && QImageReader(file, "png").text(kSourceKey) == source;
}

QImage readSource(const QString &file, const QString &source)
{
    QImageReader reader(file, "png");
    if (source.isEmpty() || reader.text(kSourceKey) != source)
        return {};
    const QString digest = reader.text(kPictureDigestKey);
    const QImage image = reader.read();
    // A file without a digest fails here too, as a computed digest is never empty.
    return !image.isNull() && pictureDigest(image) == digest ? image : QImage();
}

} // namespace PngEncoding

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

} // namespace

QString pictureDigest(const QImage &image)
{
    const QImage straight = image.convertToFormat(QImage::Format_ARGB32);
    return QStringLiteral("%1x%2:%3")
        .arg(straight.width())
        .arg(straight.height())
        .arg(QString::fromLatin1(QCryptographicHash::hash(
            QByteArrayView(straight.constBits(), straight.sizeInBytes()), QCryptographicHash::Sha1)
                                     .toHex()));
}

QByteArray encodeNamingPicture(const QImage &image, const QString &digest)
{
    return encode(image, {{kPictureDigestKey, digest}});
}

bool fileHoldsPicture(const QString &file, const QString &digest)
{
    return QImageReader(file, "png").text(kPictureDigestKey) == digest;
}

} // namespace PngEncoding

#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPair>
#include <QString>

// PNG bytes of a picture, for the icon files the program writes.
namespace PngEncoding {

// The picture as a PNG file (RGBA where it has alpha); empty when it cannot be encoded,
// a null picture included.
QByteArray encode(const QImage &image);
// The same with text chunks (key → text), which readers find before the pixels.
QByteArray encode(const QImage &image, const QList<QPair<QString, QString>> &texts);

// A name of the picture's pixels and size.
QString pictureDigest(const QImage &image);

// The picture as a PNG file that carries `source`, the name of what the picture was made
// from (DeferredPicture::name()), and pictureDigest(image): a later run finds the same
// picture there without making or encoding it again (a large PNG costs a good share of the
// start).
QByteArray encodeNamingSource(const QImage &image, const QString &source);
// Whether `file` is a PNG written by encodeNamingSource() for `source`; only its text
// chunks are read.
bool fileHoldsSource(const QString &file, const QString &source);
// The picture in `file` when that is a PNG written by encodeNamingSource() for `source`
// and its pixels are still the ones written; null otherwise.
QImage readSource(const QString &file, const QString &source);

} // namespace PngEncoding

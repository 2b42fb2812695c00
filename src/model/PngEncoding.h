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

// A name of the picture's pixels and size, written into the file with
// encodeNamingPicture() so that a later run finds the same picture there without encoding
// it again (a large PNG costs a good share of the start).
QString pictureDigest(const QImage &image);
// The picture as a PNG file that carries pictureDigest(image).
QByteArray encodeNamingPicture(const QImage &image, const QString &digest);
// Whether `file` is a PNG written by encodeNamingPicture() for a picture of `digest`; only
// its text chunks are read.
bool fileHoldsPicture(const QString &file, const QString &digest);

} // namespace PngEncoding

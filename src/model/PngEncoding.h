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

} // namespace PngEncoding

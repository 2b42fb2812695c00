#pragma once

#include <QByteArray>
#include <QImage>

// PNG bytes of a picture, for the icon files the program writes.
namespace PngEncoding {

// The picture as a PNG file (RGBA where it has alpha); empty when it cannot be encoded,
// a null picture included.
QByteArray encode(const QImage &image);

} // namespace PngEncoding

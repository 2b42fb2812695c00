#pragma once

#include <QByteArray>

class QImage;

// Tells whether a picture is one seen before without keeping that picture: a 1024-pixel
// icon remembered only to skip writing it again would hold megabytes for the life of the
// process, its fingerprint sixteen bytes.
namespace PictureFingerprint {

// The picture's size, format and pixels hashed into two independent 64-bit words: equal
// for equal pictures in the same format (the padding at the end of each line aside),
// different pictures alike only by a chance of one in 2^128. Empty for a null picture.
// Taken in well under a millisecond for a 1024-pixel picture, and valid within one run.
QByteArray of(const QImage &image);

} // namespace PictureFingerprint

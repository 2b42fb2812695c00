/*
 * Hashes a picture's size, format and lines twice, the second word from another seed, and returns
 * both words as raw bytes.
 */
#include "platform/PictureFingerprint.h"

#include <QHash>
#include <QImage>

#include <array>

namespace PictureFingerprint {

QByteArray of(const QImage &image)
{
    if (image.isNull())
        return {};
    // Pixel bytes only: 3 pixels at 24 bits give 9, though the line is stored in 12.
    const std::size_t lineBytes = std::size_t(image.width()) * std::size_t(image.depth()) / 8;
    std::array<std::size_t, 2> words {std::size_t(0x9e3779b97f4a7c15ull), std::size_t(0xc2b2ae3d27d4eb4full)};
    for (std::size_t &word : words) {
        word = qHashMulti(word, image.width(), image.height(), int(image.format()));
        for (int y = 0; y < image.height(); ++y)
            word = qHashBits(image.constScanLine(y), lineBytes, word);
    }
    return QByteArray(reinterpret_cast<const char *>(words.data()), qsizetype(sizeof words));
}

} // namespace PictureFingerprint

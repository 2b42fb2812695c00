#include "pages/BoxBlur.h"

#include <algorithm>
#include <type_traits>
#include <vector>

namespace BoxBlur {

namespace {

// A pixel's channels spread over 16-bit lanes, so that one addition adds all of them: a box
// of up to 257 pixels cannot carry from one lane into the next.
inline quint64 spread(quint32 pixel)
{
    return quint64(pixel & 0xff) | (quint64((pixel >> 8) & 0xff) << 16)
        | (quint64((pixel >> 16) & 0xff) << 32) | (quint64(pixel >> 24) << 48);
}

inline quint64 spread(quint8 alpha)
{
    return alpha;
}

template <typename Pixel> Pixel averaged(quint64 sum, const std::vector<quint8> &quotients)
{
    if constexpr (std::is_same_v<Pixel, quint8>) {
        return quotients[sum];
    } else {
        return quint32(quotients[sum & 0xffff]) | (quint32(quotients[(sum >> 16) & 0xffff]) << 8)
            | (quint32(quotients[(sum >> 32) & 0xffff]) << 16) | (quint32(quotients[sum >> 48]) << 24);
    }
}

// One line of `length` pixels, `step` pixels apart from `first` on: each pixel becomes the
// average of the box around it. The box slides along the line, so that a pixel costs one
// addition and one subtraction whatever the radius; the averages are looked up in
// `quotients`, where sum / (2 · radius + 1) was worked out once for every sum.
template <typename Pixel>
void blurLine(Pixel *first, int length, qsizetype step, int radius, const std::vector<quint8> &quotients,
    std::vector<quint64> &line)
{
    line.resize(std::size_t(length));
    for (int i = 0; i < length; ++i)
        line[std::size_t(i)] = spread(first[i * step]);
    quint64 sum = 0;
    for (int k = 0; k <= radius && k < length; ++k)
        sum += line[std::size_t(k)];
    for (int i = 0; i < length; ++i) {
        first[i * step] = averaged<Pixel>(sum, quotients);
        if (i + radius + 1 < length)
            sum += line[std::size_t(i + radius + 1)];
        if (i - radius >= 0)
            sum -= line[std::size_t(i - radius)];
    }
}

template <typename Pixel> void blurInPlace(QImage &image, int radius, int rounds)
{
    const int width = image.width();
    const int height = image.height();
    // One detach for the whole picture: asking for a line of a shared picture copies it.
    auto *pixels = reinterpret_cast<Pixel *>(image.bits());
    const qsizetype stride = image.bytesPerLine() / qsizetype(sizeof(Pixel));
    // Longer boxes than 257 pixels would overflow a lane; no picture needs one.
    const int taps = 2 * std::min(radius, 128) + 1;
    std::vector<quint8> quotients(std::size_t(255 * taps + 1));
    for (std::size_t sum = 0; sum < quotients.size(); ++sum)
        quotients[sum] = quint8(sum / std::size_t(taps));
    std::vector<quint64> line;
    for (int round = 0; round < rounds; ++round) {
        for (int y = 0; y < height; ++y)
            blurLine(pixels + y * stride, width, 1, taps / 2, quotients, line);
        for (int x = 0; x < width; ++x)
            blurLine(pixels + x, height, stride, taps / 2, quotients, line);
    }
}

} // namespace

QImage blurred(const QImage &image, int radius, int rounds)
{
    QImage result = image.format() == QImage::Format_Alpha8
        ? image
        : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (radius <= 0 || rounds <= 0 || result.isNull())
        return result;
    if (result.format() == QImage::Format_Alpha8)
        blurInPlace<quint8>(result, radius, rounds);
    else
        blurInPlace<quint32>(result, radius, rounds);
    return result;
}

} // namespace BoxBlur

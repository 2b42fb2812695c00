#pragma once

#include <QImage>

// A small blur for the soft shadows of drawn captions: two rounds of a box `radius` pixels
// each way, across and then down, where pixels outside the picture count as transparent and
// each sum is divided by the box's length and rounded down, channel by channel. Radii
// beyond 128 pixels blur as 128. Pure.
namespace BoxBlur {

// `image` blurred, as premultiplied ARGB32 (converted first when it is not); `image` itself
// when `radius` is 0 or less.
QImage blurred(const QImage &image, int radius);

} // namespace BoxBlur

#pragma once

#include <QImage>

// A small blur for soft shadows (of drawn captions, cards and panels): rounds of a box
// `radius` pixels each way, across and then down, where pixels outside the picture count as
// transparent and each sum is divided by the box's length and rounded down, channel by
// channel. Two rounds come close to a Gaussian, three closer. Radii beyond 128 pixels blur as
// 128. Pure.
namespace BoxBlur {

// `image` blurred, as premultiplied ARGB32 (converted first when it is not) or, for an
// alpha-only picture, as alpha-only; `image` itself when `radius` or `rounds` is 0 or less.
QImage blurred(const QImage &image, int radius, int rounds = 2);

} // namespace BoxBlur

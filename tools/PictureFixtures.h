#pragma once

#include <QImage>
#include <QSize>

// Pictures for tests and benchmarks of the wallpaper.
namespace PictureFixtures {

// Three bands of red, green and blue, side by side along `orientation` (Qt::Horizontal:
// left to right), so that a test can tell which part of a scaled picture is on screen.
QImage bands(QSize size, Qt::Orientation orientation);

// A desktop picture with broad shapes and fine noise, so that neither scaling nor blurring
// meets an easy uniform image.
QImage desktopPicture(QSize size);

} // namespace PictureFixtures

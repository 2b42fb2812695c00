#pragma once

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

// Renders the launcher's backdrop from the desktop picture: the picture fills the screen
// (scaled uniformly so that it covers it, centred, the overflow cut off), its edge pixels
// repeat outwards so that the blur draws no dark border, and it is Gaussian-blurred.
//
// The blur runs at a quarter of the screen's resolution and the backdrop stays at that
// resolution: a blur this wide leaves no detail that the lower resolution could lose, it
// brings a 4K picture on a 1440p screen well under the frame budget of a show animation,
// and the process holds one sixteenth of a screen-sized picture for it. Whoever shows it
// scales it to fill the screen (the launcher draws that once and keeps the drawing).
namespace WallpaperRenderer {

// The blur's standard deviation, in points of the screen.
inline constexpr double kBlurRadius = 36;

// The backdrop for a screen of `screenSize` points, a quarter of its width and height
// (rounded up) in pixels; null when the picture or the size is empty.
QImage render(const QImage &picture, QSize screenSize, double blurRadius = kBlurRadius);

// Loads the picture at `path` (decoding it no larger than needed) and renders it; null
// when the file is not an image.
QImage renderFile(const QString &path, QSize screenSize);

// Blurs an image in place of a Gaussian of `sigma` pixels with three box passes; pixels
// beyond the border repeat the edge.
QImage blur(const QImage &image, double sigma);

// The modification date of `path` in seconds since 1970, 0 when it cannot be read.
double fileDate(const QString &path);

// The identity of one render request: path, width, height and file date joined by "-",
// each number in its shortest decimal form with at least one fractional digit.
QString requestKey(const QString &path, QSizeF screenSize, double fileDate);

// 1728 → "1728.0", 0.1 → "0.1", 1700000000.25 → "1700000000.25".
QString shortestDecimal(double value);

} // namespace WallpaperRenderer

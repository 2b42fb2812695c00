#pragma once

#include <QFont>

class QPaintDevice;

// The launcher's texts are set in the application's font at sizes given in points, a point
// being one device-independent pixel as in the rest of the geometry.
namespace SystemFont {

// The application's font at `points` (whole points) and `weight`.
QFont of(int points, QFont::Weight weight = QFont::Normal);

// The same at fractional `points` for text painted on `device`: Qt turns point sizes into
// pixels with the device's resolution, so the size is given in the device's own points.
// Keeps sizes below whole points (the captions of page miniatures are 3 to 5 points).
QFont onDevice(qreal points, QFont::Weight weight, const QPaintDevice &device);

} // namespace SystemFont

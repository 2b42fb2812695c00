#pragma once

#include <QFont>
#include <QString>

class QPaintDevice;

// The launcher's texts are set in one typeface that covers Latin and Chinese alike, so that
// the two share one baseline and one look in every line ("找到 11 个应用", a Chinese name beside
// Latin ones), at sizes given in points, a point being one device-independent pixel as in
// the rest of the geometry.
namespace SystemFont {

// The family of every text: Noto Sans CJK SC where it is installed, else the application's.
QString family();

// The application's font in family() at `points` (whole points) and `weight`.
QFont of(int points, QFont::Weight weight = QFont::Normal);

// The same at fractional `points` for text painted on `device`: Qt turns point sizes into
// pixels with the device's resolution, so the size is given in the device's own points.
// Keeps sizes below whole points (the captions of page miniatures are 3 to 5 points).
QFont onDevice(qreal points, QFont::Weight weight, const QPaintDevice &device);

// Makes family() the application's font, for the texts of Qt's own controls and menus.
void applyToApplication();

} // namespace SystemFont

#pragma once

#include <QFont>

class QPaintDevice;

// The system font at the sizes the launcher's design gives in points. A design point is one
// device-independent pixel here, so sizes are pixel sizes, never Qt point sizes (which
// depend on the screen's dots per inch).
namespace ViewFont {

// The application's font at `size` design points (rounded to whole pixels) and `weight`:
// for widgets, whose text is laid out before any painter exists.
QFont system(qreal size, QFont::Weight weight = QFont::Normal);

// The same at a fractional `size` for text painted on `device`, which keeps sizes below
// whole pixels (the captions of page miniatures are 3 to 5 points).
QFont system(qreal size, QFont::Weight weight, const QPaintDevice &device);

} // namespace ViewFont

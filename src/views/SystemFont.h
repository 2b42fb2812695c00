#pragma once

#include <QFont>

// The launcher's texts are set in the application's font at sizes given in points, a point
// being one device-independent pixel as in the rest of the geometry.
namespace SystemFont {

// The application's font at `points` (whole points) and `weight`.
QFont of(int points, QFont::Weight weight = QFont::Normal);

} // namespace SystemFont

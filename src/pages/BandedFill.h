#pragma once

#include <QPolygonF>

class QColor;
class QPainter;
class QPainterPath;

// Fills convex shapes with antialiasing the way QPainter::fillPath does, cut into bands of
// device rows that each give the raster engine fewer than 96 spans. The engine hands a batch
// of 96 spans or more to its worker threads and waits for them; for a turned shape the size
// of an icon that hand-over costs many times the filling, most of all on a busy machine. An
// upright shape gives a span or three a row, a turned one more, so only turned shapes need
// the bands.
namespace BandedFill {

// The outline the raster engine fills for `path` drawn at `deviceScale` device pixels per
// unit, in the path's coordinates: its curves flattened as the engine flattens them, so
// that filling the outline gives the very pixels of filling the path. One closed subpath.
QPolygonF engineOutline(const QPainterPath &path, double deviceScale);

// Fills the convex `outline` (in the painter's coordinates) with `colour` and antialiasing
// under the painter's transform, opacity and clip, band by band. A pixel takes the coverage
// of the outline filled whole within 5 levels of 255, and most often exactly: where a band's
// edge cuts the outline the engine keeps the cut point to 1/64 of a pixel, its own crossing of
// that row to 1/256, which moves the edge by 1/128 of a pixel at most.
void fill(QPainter &painter, const QPolygonF &outline, const QColor &colour);

} // namespace BandedFill

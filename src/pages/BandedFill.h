#pragma once

#include <QPolygonF>

class QColor;
class QPainter;
class QPainterPath;

// Fills convex shapes with antialiasing the way QPainter::fillPath does, cut into bands of
// device rows (and a band into columns where it must) that each give the raster engine fewer
// than 96 spans. The engine hands a batch of 96 spans or more to its worker threads and waits
// for them; for a shape the size of an icon that hand-over costs many times the filling, most
// of all on a busy machine.
namespace BandedFill {

// The outline the raster engine fills for `path` drawn at `deviceScale` device pixels per
// unit, in the path's coordinates: its curves flattened as the engine flattens them, so
// that filling the outline gives the very pixels of filling the path. One closed subpath.
QPolygonF engineOutline(const QPainterPath &path, double deviceScale);

// Fills the convex `outline` (in the painter's coordinates) with `colour` and antialiasing
// under the painter's transform, opacity and clip, part by part. Upright (the transform only
// moves and scales), the parts meet along vertical and level edges only, which keeps every
// pixel as the outline filled whole gives it; a part those cuts cannot make small enough
// (a round shape has no straight edge) is filled as it is. Turned, a pixel takes the coverage of the whole
// within 5 levels of 255, and most often exactly: where a cut crosses a sloping edge the
// engine keeps the cut point to 1/64 of a pixel, its own crossing of that row to 1/256, which
// moves the edge by 1/128 of a pixel at most.
void fill(QPainter &painter, const QPolygonF &outline, const QColor &colour);

} // namespace BandedFill

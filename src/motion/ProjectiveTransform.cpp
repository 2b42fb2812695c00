#include "motion/ProjectiveTransform.h"

namespace ProjectiveTransform {

namespace {

// The map of the plane z = 0 in the design's axes about the origin: (x, y, 0, 1) · M,
// keeping the x, y and w columns.
QTransform planeMap(const Transform3D &m)
{
    return QTransform(m.at(1, 1), m.at(1, 2), m.at(1, 4), //
        m.at(2, 1), m.at(2, 2), m.at(2, 4), //
        m.at(4, 1), m.at(4, 2), m.at(4, 4));
}

} // namespace

QTransform toQTransform(const Transform3D &transform, QPointF anchor)
{
    const QTransform flipY(1, 0, 0, -1, 0, 0);
    return QTransform::fromTranslate(-anchor.x(), -anchor.y()) * flipY * planeMap(transform) * flipY
        * QTransform::fromTranslate(anchor.x(), anchor.y());
}

bool showsFront(const Transform3D &transform)
{
    // A projective map of the plane keeps the orientation where the sign of its determinant
    // matches that of w³ (here: w at the anchor, m44); flipping y on both sides changes
    // neither. A determinant of rounding size is a face seen edge-on.
    constexpr double edgeOn = 1e-12;
    return planeMap(transform).determinant() * transform.at(4, 4) > edgeOn;
}

} // namespace ProjectiveTransform

#pragma once

#include "motion/Transform3D.h"

#include <QPointF>
#include <QTransform>

// How a flat layer under a 3-D transform appears on screen. The layer lies in the plane
// z = 0; its transform is written in the design's axes (y up) and applied about the
// layer's anchor point; Qt draws with y down. This is the one place that turns one into
// the other, so that formulas keep the design's signs: a positive rotation about z turns
// counter-clockwise on screen, a positive y translation moves up.
namespace ProjectiveTransform {

// The exact projective map of `transform` for painting: a point of the layer, in widget
// coordinates (y down), maps to where it appears, `anchor` (in the same coordinates)
// being the origin of the transform. The perspective term m34 makes it projective; z
// itself is flattened away.
QTransform toQTransform(const Transform3D &transform, QPointF anchor);

// Whether a layer under `transform` shows its front side. Layers are drawn single-sided:
// one turned away from the viewer (its picture would appear mirrored) or seen exactly
// edge-on is not drawn at all.
bool showsFront(const Transform3D &transform);

} // namespace ProjectiveTransform

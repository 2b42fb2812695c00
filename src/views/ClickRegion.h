#pragma once

#include <QRectF>
#include <QRegion>

// Regions for widget masks that let clicks through everywhere but on a control. A mask also
// clips painting, so every pixel that a shape's antialiased edge touches stays inside.
namespace ClickRegion {

// The region of a capsule filling `rect`.
QRegion capsule(const QRectF &rect);

} // namespace ClickRegion

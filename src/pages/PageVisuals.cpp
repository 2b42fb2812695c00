/*
 * Turns the strip's origin into a look for each page and answers questions about that look.
 * hostVisual() comes first; its result feeds placement(), isShown() and isAtRest(). The formulas
 * themselves come from PageTransitionGeometry, and no state is kept between calls.
 */
#include "pages/PageVisuals.h"

#include "motion/ProjectiveTransform.h"
#include "pages/PageTransitionGeometry.h"

#include <QRectF>

#include <algorithm>
#include <cmath>

namespace PageVisuals {

namespace {

// Opacities below this draw nothing in 8-bit colour.
constexpr double invisibleOpacity = 0.5 / 255;

} // namespace

HostVisual hostVisual(const Transition &transition, int index, double origin)
{
    HostVisual visual;
    visual.x = transition.onCubeStage ? 0 : index * transition.width + origin;
    const double width = transition.width;
    if (transition.style == PageTransitionStyle::Flip) {
        // The position is −origin / width: an origin of −600 at 400 points is page 1.5. The floor
        // of 1 avoids dividing by a width of 0.
        const auto face = PageTransitionGeometry::cubeFace(width, index, -origin / std::max(width, 1.0),
            transition.spinStartPage, transition.cubeTargetPage, transition.cubeDirection);
        visual.opacity = face.opacity;
        visual.transform = face.transform;
        return visual;
    }
    const double distance = std::abs(origin / std::max(width, 1.0) + index);
    const auto look
        = PageTransitionGeometry::visual(transition.style, distance, index == transition.spinStartPage);
    visual.opacity = look.opacity;
    if (look.scale != 1)
        visual.transform = Transform3D::scale(look.scale, look.scale, 1);
    return visual;
}

QTransform placement(const HostVisual &visual, QSizeF pageSize)
{
    const QPointF anchor(pageSize.width() / 2, pageSize.height() / 2);
    QTransform map = visual.transform == Transform3D()
        ? QTransform()
        : ProjectiveTransform::toQTransform(visual.transform, anchor);
    return map * QTransform::fromTranslate(visual.x, 0);
}

bool isShown(const HostVisual &visual, QSizeF pageSize)
{
    if (visual.opacity < invisibleOpacity || pageSize.isEmpty())
        return false;
    if (!ProjectiveTransform::showsFront(visual.transform))
        return false;
    const QRectF page(QPointF(0, 0), pageSize);
    // mapRect() gives the bounding box of the mapped page, so a turned page counts as shown when
    // that box touches the pager, even if its slanted outline does not.
    return placement(visual, pageSize).mapRect(page).intersects(page);
}

bool isAtRest(const HostVisual &visual)
{
    return visual.opacity >= 1 && visual.transform == Transform3D() && visual.x == std::round(visual.x);
}

} // namespace PageVisuals

#include "settings/TransitionExampleMetrics.h"

#include <algorithm>
#include <cmath>

namespace TransitionExampleMetrics {

qreal gap(QSizeF size)
{
    return std::clamp(0.025 * size.width(), 5.0, 9.0);
}

qreal iconSide(QSizeF size)
{
    return std::clamp(0.44 * size.height(), 17.0, 27.0);
}

QRectF iconRect(QSizeF size, int index)
{
    const qreal side = iconSide(size);
    const qreal spacing = gap(size);
    const qreal rowWidth = (kIconsPerPage - 1) * spacing + kIconsPerPage * side;
    const qreal centreX = (size.width() - rowWidth) * 0.5 + side / 2 + index * (spacing + side);
    const qreal centreY = size.height() / 2;
    return QRectF(centreX - side / 2, centreY - side / 2, side, side);
}

bool iconsClearCorners(QSizeF size)
{
    // A square turned by 45° reaches √2 times as far as it is wide, beyond the 1.12 of depth.
    const qreal reach = iconSide(size) * std::sqrt(2.0) / 2;
    return size.height() / 2 - reach >= kCornerRadius;
}

} // namespace TransitionExampleMetrics

#include "settings/IconCropMetrics.h"

#include <algorithm>
#include <cmath>

namespace IconCropMetrics {
namespace {

constexpr qreal kCornerShare = 0.22;
// Slider zooms such as 1.15 are not exact in binary and would read one percent less when
// truncated; far below what any zoom the user can set differs by.
constexpr qreal kPercentTolerance = 1e-9;

// The scale at which the picture fills the square (aspect fill); 0 for an empty picture.
qreal fillScale(QSize imageSize, qreal side)
{
    if (imageSize.width() <= 0 || imageSize.height() <= 0)
        return 0;
    return std::max(side / imageSize.width(), side / imageSize.height());
}

} // namespace

qreal previewCornerRadius(qreal side)
{
    return side * kCornerShare;
}

QSizeF offsetLimits(QSize imageSize, qreal zoom, qreal side)
{
    const qreal scale = fillScale(imageSize, side) * zoom;
    if (!(scale > 0))
        return QSizeF(0, 0);
    return QSizeF(std::max(0.0, (scale * imageSize.width() - side) * 0.5),
        std::max(0.0, (scale * imageSize.height() - side) * 0.5));
}

QPointF limited(QPointF proposed, QSize imageSize, qreal zoom, qreal side)
{
    const QSizeF limits = offsetLimits(imageSize, zoom, side);
    return QPointF(std::clamp(proposed.x(), -limits.width(), limits.width()),
        std::clamp(proposed.y(), -limits.height(), limits.height()));
}

QRectF imageRect(QSize imageSize, qreal zoom, QPointF offset, qreal side)
{
    const qreal scale = fillScale(imageSize, side) * zoom;
    if (!(scale > 0))
        return QRectF();
    const QSizeF drawn(imageSize.width() * scale, imageSize.height() * scale);
    return QRectF(
        QPointF((side - drawn.width()) * 0.5 + offset.x(), (side - drawn.height()) * 0.5 + offset.y()),
        drawn);
}

QString zoomPercentText(qreal zoom)
{
    return QString::number(qint64(std::floor(zoom * 100 + kPercentTolerance))) + u'%';
}

} // namespace IconCropMetrics

#include "views/SoftShadow.h"

#include "pages/BoxBlur.h"

#include <QByteArray>
#include <QCache>
#include <QImage>
#include <QMutex>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// The shadow's picture: the silhouette of `shape` over `area` at `ratio` pixels a point,
// blurred and tinted with `colour`.
QImage blurredSilhouette(const QPainterPath &shape, const QRectF &area, QSize pixels, qreal ratio,
    qreal radius, const QColor &colour)
{
    QImage alpha(pixels, QImage::Format_Alpha8);
    alpha.fill(0);
    {
        QPainter silhouette(&alpha);
        silhouette.setRenderHint(QPainter::Antialiasing);
        silhouette.scale(ratio, ratio);
        silhouette.translate(-area.topLeft());
        silhouette.fillPath(shape, Qt::black);
    }
    // Three box passes come close to a Gaussian; its deviation is half the radius.
    const qreal sigma = radius / 2 * ratio;
    const int half = std::max(0, int(std::lround(std::sqrt(4 * sigma * sigma + 1) - 1) / 2));
    alpha = BoxBlur::blurred(alpha, half, 3);
    QImage tinted(pixels, QImage::Format_ARGB32_Premultiplied);
    tinted.fill(colour);
    {
        QPainter mask(&tinted);
        mask.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        mask.drawImage(0, 0, alpha);
    }
    return tinted;
}

// What tells two shadows apart: the shape's outline relative to `origin`, the colour, the
// radius and the pixel ratio.
QByteArray shadowKey(
    const QPainterPath &shape, QPointF origin, const QColor &colour, qreal radius, qreal ratio)
{
    QByteArray key;
    key.reserve(int(shape.elementCount() * (sizeof(int) + 2 * sizeof(qreal)) + 32));
    const auto append = [&key](const auto &value) {
        key.append(reinterpret_cast<const char *>(&value), qsizetype(sizeof value));
    };
    append(int(shape.fillRule()));
    for (int i = 0; i < shape.elementCount(); ++i) {
        const QPainterPath::Element element = shape.elementAt(i);
        append(int(element.type));
        append(element.x - origin.x());
        append(element.y - origin.y());
    }
    append(colour.rgba64());
    append(radius);
    append(ratio);
    return key;
}

} // namespace

namespace SoftShadow {

void paint(QPainter &painter, const QPainterPath &shape, const QColor &colour, qreal radius, QPointF offset)
{
    // A blur this soft loses nothing when made at a lower resolution and scaled up: about
    // three pixels of the blurred picture to a point of radius/4, which makes it cheap.
    const qreal deviceRatio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const qreal ratio = deviceRatio / std::max<qreal>(1, radius / 4);
    const qreal margin = std::ceil(radius * 1.5) + 1;
    const QRectF area = shape.boundingRect().adjusted(-margin, -margin, margin, margin);
    const QSize pixels = (area.size() * ratio).toSize();
    if (pixels.isEmpty())
        return;
    // Cards and panels of one size cast the same shadow wherever they lie: it is drawn once
    // for a shape (relative to its box), colour, radius and pixel ratio. Shadows are painted
    // on workers too, parts of one card's at once: the first to ask draws it under the lock,
    // and the others wait for it rather than drawing it again.
    static QMutex drawnLock;
    static QCache<QByteArray, QImage> drawn(32);
    const QByteArray key = shadowKey(shape, area.topLeft(), colour, radius, ratio);
    QImage tinted;
    {
        const QMutexLocker locker(&drawnLock);
        if (const QImage *known = drawn.object(key)) {
            tinted = *known;
        } else {
            tinted = blurredSilhouette(shape, area, pixels, ratio, radius, colour);
            drawn.insert(key, new QImage(tinted));
        }
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(area.translated(offset), tinted);
    painter.restore();
}

} // namespace SoftShadow

#include "views/LauncherWallpaper.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

const std::array<QColor, 3> &LauncherWallpaper::gradientColours()
{
    static const std::array<QColor, 3> colours {QColor::fromRgbF(0.09f, 0.14f, 0.32f),
        QColor::fromRgbF(0.23f, 0.10f, 0.42f), QColor::fromRgbF(0.08f, 0.05f, 0.22f)};
    return colours;
}

LauncherWallpaper::LauncherWallpaper(std::optional<QImage> image, bool useWallpaper)
    : m_image(std::move(image))
    , m_useWallpaper(useWallpaper)
{ }

bool LauncherWallpaper::showsPicture() const
{
    // A null image is treated as no picture: drawing it would leave the transparent window
    // showing whatever lies behind it.
    return m_useWallpaper && m_image && !m_image->isNull();
}

QRectF LauncherWallpaper::aspectFillRect(QSizeF pictureSize, const QRectF &frame)
{
    if (pictureSize.isEmpty())
        return frame;
    const qreal scale = std::max(frame.width() / pictureSize.width(), frame.height() / pictureSize.height());
    const QSizeF filled = pictureSize * scale;
    return QRectF(frame.center() - QPointF(filled.width() / 2, filled.height() / 2), filled);
}

void LauncherWallpaper::paint(QPainter &painter, const QRectF &frame) const
{
    painter.save();
    painter.setClipRect(frame, Qt::IntersectClip);
    if (showsPicture()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(aspectFillRect(m_image->size(), frame), *m_image);
    } else {
        // Stretched with the frame like the other layers of the launcher, so that the
        // middle colour runs along the diagonal from bottom-leading to top-trailing.
        QLinearGradient gradient(0, 0, 1, 1);
        gradient.setCoordinateMode(QGradient::ObjectMode);
        const auto &colours = gradientColours();
        gradient.setColorAt(0, colours[0]);
        gradient.setColorAt(0.5, colours[1]);
        gradient.setColorAt(1, colours[2]);
        painter.fillRect(frame, gradient);
    }
    QColor veil(Qt::black);
    veil.setAlphaF(float(veilOpacity()));
    painter.fillRect(frame, veil);
    painter.restore();
}

bool operator==(const LauncherWallpaper &a, const LauncherWallpaper &b)
{
    if (a.m_useWallpaper != b.m_useWallpaper || a.m_image.has_value() != b.m_image.has_value())
        return false;
    return !a.m_image || a.m_image->cacheKey() == b.m_image->cacheKey();
}
